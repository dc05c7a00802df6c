/*
 * Gives each stage a default-constructible class that looks up its own row by tag and passes it to
 * STAGE_SET, so a set can be built without arguments. The rows hold the differences and the
 * classes add no code of their own, apart from STAGE_SURPRISE, which overrides the fades, the
 * event and the tick. A tag without a row makes the constructor throw.
 */
#pragma once
// The 43 stage sets, each with its row of the family table (STAGE_SET.cpp), registered as
// "stage.STAGE_<TAG>".

#include "game/stage/STAGE_SET.h"

namespace rt {
// Declared only: the functions below take these by reference, so the header needs no registry
// includes.
class ArtRequests;
class ClassRegistry;
}  // namespace rt

namespace zemdo {

// Uses the plainest kind of row: no extra clips, no fades and no event, so kyakuExit and
// kyakuEnter do nothing and the base's after-story stands.
class STAGE_AIKAGI final : public STAGE_SET {
public:
    STAGE_AIKAGI() : STAGE_SET(row("AIKAGI")) {}
};

// Figure 2 leaves for either verdict; figure 3 enters when forgiven, figure 4 when guilty.
class STAGE_ANIME final : public STAGE_SET {
public:
    STAGE_ANIME() : STAGE_SET(row("ANIME")) {}
};

class STAGE_BUYUDEN final : public STAGE_SET {
public:
    STAGE_BUYUDEN() : STAGE_SET(row("BUYUDEN")) {}
};

class STAGE_CINDERELLA final : public STAGE_SET {
public:
    STAGE_CINDERELLA() : STAGE_SET(row("CINDERELLA")) {}
};

class STAGE_DAIHON final : public STAGE_SET {
public:
    STAGE_DAIHON() : STAGE_SET(row("DAIHON")) {}
};

class STAGE_DAMEO final : public STAGE_SET {
public:
    STAGE_DAMEO() : STAGE_SET(row("DAMEO")) {}
};

class STAGE_DELICACY final : public STAGE_SET {
public:
    STAGE_DELICACY() : STAGE_SET(row("DELICACY")) {}
};

class STAGE_ETO final : public STAGE_SET {
public:
    STAGE_ETO() : STAGE_SET(row("ETO")) {}
};

class STAGE_FACE final : public STAGE_SET {
public:
    STAGE_FACE() : STAGE_SET(row("FACE")) {}
};

class STAGE_FORGET final : public STAGE_SET {
public:
    STAGE_FORGET() : STAGE_SET(row("FORGET")) {}
};

class STAGE_GAKUWARI final : public STAGE_SET {
public:
    STAGE_GAKUWARI() : STAGE_SET(row("GAKUWARI")) {}
};

class STAGE_GAP final : public STAGE_SET {
public:
    STAGE_GAP() : STAGE_SET(row("GAP")) {}
};

class STAGE_GOKON final : public STAGE_SET {
public:
    STAGE_GOKON() : STAGE_SET(row("GOKON")) {}
};

// Figure 1 leaves and nobody enters; E1 grows over its first three events.
class STAGE_HIGH final : public STAGE_SET {
public:
    STAGE_HIGH() : STAGE_SET(row("HIGH")) {}
};

class STAGE_IDOL final : public STAGE_SET {
public:
    STAGE_IDOL() : STAGE_SET(row("IDOL")) {}
};

class STAGE_ITAZURA final : public STAGE_SET {
public:
    STAGE_ITAZURA() : STAGE_SET(row("ITAZURA")) {}
};

class STAGE_IZON final : public STAGE_SET {
public:
    STAGE_IZON() : STAGE_SET(row("IZON")) {}
};

class STAGE_KAJI final : public STAGE_SET {
public:
    STAGE_KAJI() : STAGE_SET(row("KAJI")) {}
};

class STAGE_KAREPIPPI final : public STAGE_SET {
public:
    STAGE_KAREPIPPI() : STAGE_SET(row("KAREPIPPI")) {}
};

class STAGE_KINENBI final : public STAGE_SET {
public:
    STAGE_KINENBI() : STAGE_SET(row("KINENBI")) {}
};

class STAGE_LOVE_LETTER final : public STAGE_SET {
public:
    STAGE_LOVE_LETTER() : STAGE_SET(row("LOVE_LETTER")) {}
};

// On guilty, three exits in turn take the waiter, figure 2 and figure 1; when forgiven, the waiter
// alone leaves.
class STAGE_LYRIC final : public STAGE_SET {
public:
    STAGE_LYRIC() : STAGE_SET(row("LYRIC")) {}
};

class STAGE_MAZAKON final : public STAGE_SET {
public:
    STAGE_MAZAKON() : STAGE_SET(row("MAZAKON")) {}
};

class STAGE_MINICAR final : public STAGE_SET {
public:
    STAGE_MINICAR() : STAGE_SET(row("MINICAR")) {}
};

class STAGE_MOTETEKU final : public STAGE_SET {
public:
    STAGE_MOTETEKU() : STAGE_SET(row("MOTETEKU")) {}
};

class STAGE_NANDEMO final : public STAGE_SET {
public:
    STAGE_NANDEMO() : STAGE_SET(row("NANDEMO")) {}
};

// The verdict decides who leaves, figure 2 when forgiven or figure 1 when guilty; on guilty,
// figures 3 and 4 then enter by count.
class STAGE_NIOWASE final : public STAGE_SET {
public:
    STAGE_NIOWASE() : STAGE_SET(row("NIOWASE")) {}
};

class STAGE_NUKEGAKE final : public STAGE_SET {
public:
    STAGE_NUKEGAKE() : STAGE_SET(row("NUKEGAKE")) {}
};

class STAGE_PRESENT final : public STAGE_SET {
public:
    STAGE_PRESENT() : STAGE_SET(row("PRESENT")) {}
};

class STAGE_RABBIT final : public STAGE_SET {
public:
    STAGE_RABBIT() : STAGE_SET(row("RABBIT")) {}
};

class STAGE_ROMEO final : public STAGE_SET {
public:
    STAGE_ROMEO() : STAGE_SET(row("ROMEO")) {}
};

class STAGE_SEISAN final : public STAGE_SET {
public:
    STAGE_SEISAN() : STAGE_SET(row("SEISAN")) {}
};

class STAGE_SEXY final : public STAGE_SET {
public:
    STAGE_SEXY() : STAGE_SET(row("SEXY")) {}
};

class STAGE_SHOKAI final : public STAGE_SET {
public:
    STAGE_SHOKAI() : STAGE_SET(row("SHOKAI")) {}
};

class STAGE_SNOW final : public STAGE_SET {
public:
    STAGE_SNOW() : STAGE_SET(row("SNOW")) {}
};

class STAGE_SOKUBAKU final : public STAGE_SET {
public:
    STAGE_SOKUBAKU() : STAGE_SET(row("SOKUBAKU")) {}
};

// Has no fades; figure 2 appears through the stage event.
class STAGE_STALKER final : public STAGE_SET {
public:
    STAGE_STALKER() : STAGE_SET(row("STALKER")) {}
};

// Exits and entrances by one shared count (F2 out, W in, W out, F2 in); the first event lights
// the set (the waiter and both event clips shown), the second fades E2 out over 100 ticks.
class STAGE_SURPRISE final : public STAGE_SET {
public:
    static constexpr double FADE_LIGHT = 0.01;

    // The row's fade lists are empty, so the overrides below choose the figures themselves.
    STAGE_SURPRISE() : STAGE_SET(row("SURPRISE")) {}
    void play_loop() override;
    bool stageEvent() override;
    void kyakuExit() override;
    void kyakuEnter() override;

private:
    // The light's own opacity, lowered while eventCnt is 2 and put back to 1 at the fade's end and
    // at the event that lights the set.
    double lightAlpha = 1;
};

// Entrances bring figure 3, figure 4 and the waiter in that order for either verdict; there are no
// exits.
class STAGE_SURUSAGI final : public STAGE_SET {
public:
    STAGE_SURUSAGI() : STAGE_SET(row("SURUSAGI")) {}
};

// Its exits fade the _exitMC group, so the figures inside go together.
class STAGE_TARASHI final : public STAGE_SET {
public:
    STAGE_TARASHI() : STAGE_SET(row("TARASHI")) {}
};

class STAGE_WAKARERU final : public STAGE_SET {
public:
    STAGE_WAKARERU() : STAGE_SET(row("WAKARERU")) {}
};

class STAGE_WARIKAN final : public STAGE_SET {
public:
    STAGE_WARIKAN() : STAGE_SET(row("WARIKAN")) {}
};

// Figure 2 starts the after-story hidden and is faded in by the entrance; there is no exit.
class STAGE_XMAS final : public STAGE_SET {
public:
    STAGE_XMAS() : STAGE_SET(row("XMAS")) {}
};

// Has to run before a set is created by its name.
void registerStageSets(rt::ClassRegistry& classes);
// The placed clips each set takes from its symbol.
void requestStageSetArt(rt::ArtRequests& wanted);

}  // namespace zemdo
