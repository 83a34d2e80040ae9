/* Preloaded into the sanitized test run (scripts/test-sanitized): dlclose does nothing, so that every
 * shared library a test loads stays mapped until the process exits. LeakSanitizer runs at exit; by
 * then the GL driver that SDL and EGL loaded would have been unloaded, and memory reachable only from
 * the driver's globals would show as leaked from "<unknown module>", neither traceable nor
 * suppressible by name. Nothing else changes: a library opened again gets the same handle. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
