#pragma once
// Stand-in for the play data until it lands: creates no record and loads nothing.

namespace zemdo {

class Main;

class StandinPro {
public:
    explicit StandinPro(Main& application) : main(&application) {}
    void createPlayData() { ++created; }

    Main* main;
    int created = 0;
};

}  // namespace zemdo
