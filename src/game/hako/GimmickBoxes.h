/*
 * Defines the gimmick boxes that differ from their family only by a table row. Each class picks
 * its row by tag in its default constructor and leaves all behaviour to the family base, so the
 * registry can create it without arguments. Boxes with code of their own are declared in separate
 * headers and only meet these in the registration function.
 */
#pragma once
// The dial, reel, tile-swap, sliding-block, one-stroke, press-sequence, meter, hold, card-pair,
// bar and item-key boxes, each with its row of its family's table, registered as
// "hako.HAKO_<TAG>".

#include "game/hako/HAKO_DIAL.h"
#include "game/hako/HAKO_ITEMKEY.h"
#include "game/hako/HAKO_PRESS.h"
#include "game/hako/HAKO_TILE.h"

namespace rt {
class ClassRegistry;
}

namespace zemdo {

class HAKO_CINDERELLA final : public HAKO_DIAL {
public:
    // Each family base supplies its own row(), so a tag must exist in the table of the base named
    // here.
    HAKO_CINDERELLA() : HAKO_DIAL(row("CINDERELLA")) {}
};

class HAKO_SEISAN final : public HAKO_DIAL {
public:
    HAKO_SEISAN() : HAKO_DIAL(row("SEISAN")) {}
};

class HAKO_SURPRISE final : public HAKO_DIAL {
public:
    HAKO_SURPRISE() : HAKO_DIAL(row("SURPRISE")) {}
};

class HAKO_ITAZURA final : public HAKO_TILE {
public:
    HAKO_ITAZURA() : HAKO_TILE(row("ITAZURA")) {}
};

class HAKO_SOKUBAKU final : public HAKO_TILE {
public:
    HAKO_SOKUBAKU() : HAKO_TILE(row("SOKUBAKU")) {}
};

class HAKO_ETO final : public HAKO_TILE {
public:
    HAKO_ETO() : HAKO_TILE(row("ETO")) {}
};

// Six boxes share this base; what sets them apart has to come from the row.
class HAKO_DELICACY final : public HAKO_PRESS {
public:
    HAKO_DELICACY() : HAKO_PRESS(row("DELICACY")) {}
};

class HAKO_LOVE_LETTER final : public HAKO_PRESS {
public:
    HAKO_LOVE_LETTER() : HAKO_PRESS(row("LOVE_LETTER")) {}
};

class HAKO_RABBIT final : public HAKO_PRESS {
public:
    HAKO_RABBIT() : HAKO_PRESS(row("RABBIT")) {}
};

class HAKO_STALKER final : public HAKO_PRESS {
public:
    HAKO_STALKER() : HAKO_PRESS(row("STALKER")) {}
};

class HAKO_MOTETEKU final : public HAKO_PRESS {
public:
    HAKO_MOTETEKU() : HAKO_PRESS(row("MOTETEKU")) {}
};

class HAKO_LYRIC final : public HAKO_PRESS {
public:
    HAKO_LYRIC() : HAKO_PRESS(row("LYRIC")) {}
};

class HAKO_AIKAGI final : public HAKO_ITEMKEY {
public:
    HAKO_AIKAGI() : HAKO_ITEMKEY(row("AIKAGI")) {}
};

class HAKO_XMAS final : public HAKO_ITEMKEY {
public:
    HAKO_XMAS() : HAKO_ITEMKEY(row("XMAS")) {}
};

// Call it before creating any of these boxes by name; it also covers the boxes declared in their
// own headers.
void registerGimmickBoxes(rt::ClassRegistry& classes);

}  // namespace zemdo
