#pragma once
// Stand-in for the stage and scenario tables until they land: empty.

namespace zemdo {

class StandinTables {};

}  // namespace zemdo
