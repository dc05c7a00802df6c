/*
 * Looks up the dialog's parts by name once, at construction; the base clip is built from the
 * symbol first, so its children exist.
 */
#include "game/system/DataIkouPopClip.h"

#include "runtime/display/TextField.h"

namespace zemdo {

DataIkouPopClip::DataIkouPopClip(std::string_view symbol)
    : rt::Clip(symbol),
      top_in(child("top_in")),
      sousin_in(child("sousin_in")),
      sousin2_in(child("sousin2_in")),
      jusin_in(child("jusin_in")),
      jusin2_in(child("jusin2_in")),
      tushinchu(child("tushinchu")),
      embeddedFonts(child<rt::TextField>("embeddedFonts")) {}

}  // namespace zemdo
