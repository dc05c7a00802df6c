/*
 * Gives each counter-lock box a type of its own, so that a class registry can create it by name
 * without arguments. The classes add no state or behaviour: each default constructor looks up one
 * row by its tag and hands it to HAKO_COUNTER, which does the rest. Differences between the boxes
 * thus belong in the row table, not here.
 */
#pragma once
// The counter-lock boxes and the lamp board, each with its row of the family table
// (HAKO_COUNTER.cpp), registered as "hako.HAKO_<TAG>".

#include "game/hako/HAKO_COUNTER.h"

namespace rt {
// Forward declarations are enough, as both types appear here only as reference parameters.
class ArtRequests;
class ClassRegistry;
}  // namespace rt

namespace zemdo {

class HAKO_BUYUDEN final : public HAKO_COUNTER {
public:
    // row() is evaluated before the base is constructed, so it cannot rely on any state of the
    // box.
    HAKO_BUYUDEN() : HAKO_COUNTER(row("BUYUDEN")) {}
};

class HAKO_DAIHON final : public HAKO_COUNTER {
public:
    HAKO_DAIHON() : HAKO_COUNTER(row("DAIHON")) {}
};

class HAKO_DAMEO final : public HAKO_COUNTER {
public:
    HAKO_DAMEO() : HAKO_COUNTER(row("DAMEO")) {}
};

class HAKO_FORGET final : public HAKO_COUNTER {
public:
    HAKO_FORGET() : HAKO_COUNTER(row("FORGET")) {}
};

class HAKO_GAP final : public HAKO_COUNTER {
public:
    HAKO_GAP() : HAKO_COUNTER(row("GAP")) {}
};

class HAKO_GOKON final : public HAKO_COUNTER {
public:
    HAKO_GOKON() : HAKO_COUNTER(row("GOKON")) {}
};

class HAKO_IDOL final : public HAKO_COUNTER {
public:
    HAKO_IDOL() : HAKO_COUNTER(row("IDOL")) {}
};

class HAKO_KAJI final : public HAKO_COUNTER {
public:
    HAKO_KAJI() : HAKO_COUNTER(row("KAJI")) {}
};

class HAKO_KAREPIPPI final : public HAKO_COUNTER {
public:
    HAKO_KAREPIPPI() : HAKO_COUNTER(row("KAREPIPPI")) {}
};

class HAKO_KINENBI final : public HAKO_COUNTER {
public:
    HAKO_KINENBI() : HAKO_COUNTER(row("KINENBI")) {}
};

class HAKO_MAZAKON final : public HAKO_COUNTER {
public:
    // The tag is plain text: a misspelling compiles and shows up only when the box is constructed
    // and the row is looked up.
    HAKO_MAZAKON() : HAKO_COUNTER(row("MAZAKON")) {}
};

class HAKO_NANDEMO final : public HAKO_COUNTER {
public:
    HAKO_NANDEMO() : HAKO_COUNTER(row("NANDEMO")) {}
};

class HAKO_NIOWASE final : public HAKO_COUNTER {
public:
    HAKO_NIOWASE() : HAKO_COUNTER(row("NIOWASE")) {}
};

class HAKO_NUKEGAKE final : public HAKO_COUNTER {
public:
    HAKO_NUKEGAKE() : HAKO_COUNTER(row("NUKEGAKE")) {}
};

class HAKO_PRESENT final : public HAKO_COUNTER {
public:
    HAKO_PRESENT() : HAKO_COUNTER(row("PRESENT")) {}
};

class HAKO_ROMEO final : public HAKO_COUNTER {
public:
    HAKO_ROMEO() : HAKO_COUNTER(row("ROMEO")) {}
};

class HAKO_SEXY final : public HAKO_COUNTER {
public:
    HAKO_SEXY() : HAKO_COUNTER(row("SEXY")) {}
};

class HAKO_SURUSAGI final : public HAKO_COUNTER {
public:
    HAKO_SURUSAGI() : HAKO_COUNTER(row("SURUSAGI")) {}
};

class HAKO_TARASHI final : public HAKO_COUNTER {
public:
    HAKO_TARASHI() : HAKO_COUNTER(row("TARASHI")) {}
};

class HAKO_WAKARERU final : public HAKO_COUNTER {
public:
    HAKO_WAKARERU() : HAKO_COUNTER(row("WAKARERU")) {}
};

class HAKO_WARIKAN final : public HAKO_COUNTER {
public:
    HAKO_WARIKAN() : HAKO_COUNTER(row("WARIKAN")) {}
};

// Built and registered like the other boxes, although its row describes the lamp board.
class HAKO_HIGH final : public HAKO_COUNTER {
public:
    HAKO_HIGH() : HAKO_COUNTER(row("HIGH")) {}
};

// Has to run before a box is created by name. Names already present in the registry are left as
// they are.
void registerCounterLockBoxes(rt::ClassRegistry& classes);
// The placed clips each box takes from its symbol.
void requestCounterLockArt(rt::ArtRequests& wanted);

}  // namespace zemdo
