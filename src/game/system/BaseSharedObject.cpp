#include "game/system/BaseSharedObject.h"
