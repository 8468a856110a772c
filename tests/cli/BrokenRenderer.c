/* Preloaded into the tool (LD_PRELOAD), in place of the renderer's
 * rsvg_handle_render_document: with DEDOVER_TEST_RENDERER=crash it crashes
 * (SIGSEGV), with =stall it never returns; otherwise it draws nothing and
 * succeeds. What a renderer that crashes or stalls on a drawing does to the
 * process that runs it. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int gboolean;

gboolean rsvg_handle_render_document(void* handle, void* cr, const void* viewport, void** error) {
    const char* how = getenv("DEDOVER_TEST_RENDERER");
    (void)handle, (void)cr, (void)viewport, (void)error;
    if (how && strcmp(how, "crash") == 0) raise(SIGSEGV);
    if (how && strcmp(how, "stall") == 0)
        for (;;) pause();
    return 1;
}
