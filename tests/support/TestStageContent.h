#pragma once
// Puts the test box and the test stage set into a run's library: loads their art (once) and
// registers TestHako as "hako.HAKO_<tag>" and TestStage as "stage.STAGE_<tag>" for the given
// stage tag, so the box dialog and the play screen build them for that stage.

#include <string>

namespace rt {
class Library;
}

namespace zemdo::test {

void useTestStageContent(rt::Library& library, const std::string& tag);

}  // namespace zemdo::test
