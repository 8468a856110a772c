/* Preloaded into the tool (LD_PRELOAD), in place of the renderer's
 * rsvg_handle_render_document: with DEDOVER_TEST_RENDERER=crash it crashes
 * (SIGSEGV), with =stall it never returns; otherwise it draws nothing and
 * succeeds. What a renderer that crashes or stalls on a drawing does to the
 * process that runs it. With =exhaust the picture's PNG is written as one
 * of nearly 4 GiB, more than the renderer's memory holds: what the module
 * does when it cannot have the memory it asks for. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int gboolean;
typedef int cairo_status_t;
typedef cairo_status_t (*cairo_write_func_t)(void* closure, const unsigned char* data, unsigned int length);

static int asked(const char* how) {
    const char* mode = getenv("DEDOVER_TEST_RENDERER");
    return mode && strcmp(mode, how) == 0;
}

gboolean rsvg_handle_render_document(void* handle, void* cr, const void* viewport, void** error) {
    (void)handle, (void)cr, (void)viewport, (void)error;
    if (asked("crash")) raise(SIGSEGV);
    if (asked("stall"))
        for (;;) pause();
    return 1;
}

cairo_status_t cairo_surface_write_to_png_stream(void* surface, cairo_write_func_t write, void* closure) {
    static const unsigned char nothing[1];
    typedef cairo_status_t (*Real)(void*, cairo_write_func_t, void*);
    if (asked("exhaust")) return write(closure, nothing, 0xF0000000u);  /* refused before a byte is read */
    const Real real = (Real)dlsym(RTLD_NEXT, "cairo_surface_write_to_png_stream");
    return real(surface, write, closure);
}
