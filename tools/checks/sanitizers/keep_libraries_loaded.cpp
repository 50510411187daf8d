// AddressSanitizer builds only (CMakeLists.txt adds this file to gobble and gobble_tests when
// the flags ask for it): libraries loaded at run time (the GL driver) stay loaded until exit.
// Unloaded, what they still hold counts as leaked, under frames LeakSanitizer cannot name, so
// that no suppression could leave it out; kept, their memory stays reachable.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) {
    return 0;
}
#endif
