// How the heap of each Plotwright program is set up, read by jemalloc as the process starts.
//
// A drawing of ten thousand elements is hundreds of thousands of small objects, made and dropped
// in bursts on open, save and export. On systems that hand out transparent huge pages only on
// request (the "madvise" setting, common on desktops and in virtual machines) a heap of 4 KiB
// pages spends a third of such work in page faults. jemalloc asks for huge pages for its
// extents and for its own bookkeeping when the system allows them, and keeps per-thread caches
// that spare the drawing threads each other's locks.
//
// Linked into the programs only, never into a sanitizer build, whose allocator must be its own.

extern "C" {
// jemalloc reads this exact name; it is overridden at run time by the MALLOC_CONF variable.
__attribute__((used, visibility("default"))) const char* malloc_conf =
    "thp:always,metadata_thp:auto";
}
