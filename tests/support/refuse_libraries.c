/* Preloaded into a child `brenvale` by the tests of how it runs without one of the libraries it
 * opens when used: dlopen() of a soname listed in BV_REFUSE_LIBRARIES (comma-separated) fails as
 * if the library were not installed, with the loader's own message; everything else passes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void* (*dlopen_fn)(const char*, int);
static dlopen_fn real_dlopen;

__attribute__((constructor)) static void find_real_dlopen(void) {
    real_dlopen = (dlopen_fn)dlsym(RTLD_NEXT, "dlopen");
}

static int refused(const char* file) {
    const char* list = getenv("BV_REFUSE_LIBRARIES");
    if (!file || !list) return 0;
    const size_t n = strlen(file);
    for (const char* p = list; *p;) {
        const char* end = strchr(p, ',');
        const size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len == n && strncmp(p, file, n) == 0) return 1;
        if (!end) break;
        p = end + 1;
    }
    return 0;
}

void* dlopen(const char* file, int mode) {
    if (!real_dlopen) find_real_dlopen();
    if (refused(file)) {
        char missing[512];
        snprintf(missing, sizeof missing, "/nonexistent/refused/%s", file);
        return real_dlopen(missing, mode);
    }
    return real_dlopen(file, mode);
}
