#pragma once
// A shared library opened when a program first calls it rather than when
// the program starts: each library the loader maps before main costs a
// start milliseconds, and many are needed only by what a user does later.
//
// A library's functions are defined under their own names by
// VALTO_LAZY_FUNCTION (one line a function, checked against the library's
// header), so that the callers read as the library's documentation gives
// them; the library itself is not linked.

namespace platform {

class LazyLibrary {
public:
    // soname: the name the loader knows the library by ("libpulse.so.0").
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Whether the library can be opened; opens it the first time.
    bool Available();
    // A function of the library. Where the library or the function is
    // missing the program ends with a message, as the loader ends a program
    // that lacks a library it was linked with.
    void* Function(const char* name);

private:
    void* Handle();

    const char* soname_;
};

} // namespace platform

// Defines the library's function `name` (declared by its header, which
// checks the parameters) as a call of the library's own.
#define VALTO_LAZY_FUNCTION(library, result, name, parameters, arguments)                          \
    extern "C" result name parameters {                                                            \
        static const auto real = reinterpret_cast<decltype(&name)>((library).Function(#name));     \
        return real arguments;                                                                     \
    }
