#pragma once
// Stand-in for the image cache until it lands: caches nothing.

namespace zemdo {

class StandinBitmapDataMaster {};

}  // namespace zemdo
