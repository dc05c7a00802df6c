/*
 * Passes the dialog clip's symbol on to its base class.
 */
#include "game/DataIkouPopMc.h"

namespace zemdo {

DataIkouPopMc::DataIkouPopMc() : DataIkouPopClip(SYMBOL) {}

}  // namespace zemdo
