#pragma once
// A shared library opened with dlopen at first use and kept to the end of the process, its
// functions bound by name into a table of pointers. The libraries a run may never need (the
// font engine, the PNG codec, the HTTP client, the font configuration) load this way, so a run
// that does not use one never maps it nor what it depends on.

#include <string>

namespace rt {

class LoadedLibrary {
public:
    // Opens `soname` now (every symbol resolved, none shared with later loads).
    explicit LoadedLibrary(const char* soname);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // `fn` takes the library's function `name`, or null: the first name missing is the fault.
    template <class Fn>
    void bind(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(symbol(name));
    }

    bool ok() const { return fault_.empty(); }
    // Empty when every bind so far found its function; else "cannot load <soname>: <why>" or
    // "<soname> lacks <name>".
    const std::string& fault() const { return fault_; }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string fault_;
};

}  // namespace rt
