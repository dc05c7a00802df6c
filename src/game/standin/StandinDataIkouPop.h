#pragma once
// Stand-in for the data-transfer dialog until it lands: remembers whether it is "shown".

namespace zemdo {

class StandinDataIkouPop {
public:
    static void show() {
        shown() = true;
        ++shows();
    }
    static void close() { shown() = false; }
    static bool isShown() { return shown(); }
    static int& shows() {
        static int n = 0;
        return n;
    }

private:
    static bool& shown() {
        static bool s = false;
        return s;
    }
};

}  // namespace zemdo
