// How the heap of each Plotwright program is set up, read by jemalloc as the process starts.
//
// A drawing of ten thousand elements is hundreds of thousands of small objects, made and dropped
// in bursts on open, save and export. On systems that hand out transparent huge pages only on
// request (the "madvise" setting, common on desktops and in virtual machines) a heap of 4 KiB
// pages spends a third of such work in page faults, and an export of many pictures takes twice
// as long. jemalloc asks for huge pages for its extents and for its own bookkeeping when the
// system allows them, and keeps per-thread caches that spare the drawing threads each other's
// locks.
//
// Four arenas, not jemalloc's four per processor. Memory freed goes back to the arena it came
// from and is reused only by the threads allocating there: with an arena for every thread, what
// one thread let go of (an import read on a worker, a part of an SVG drawn on one of the import
// program's threads) is not what the next one allocates, and each arena keeps huge pages of its
// own partly used. Opening Inkscape's about screen and exporting it to PDF runs three processes
// (the program, the import program drawing the SVG, the one reading its PDF): with an arena per
// thread they peaked at 129-131, 136-137 and 121-124 MiB, with four at 97-112, 116-117 and
// 96-98 MiB, drawing and exporting as fast. The per-thread caches still serve most allocations
// without the arena's lock.
//
// Linked into the programs only, never into a sanitizer build, whose allocator must be its own.

extern "C" {
// jemalloc reads this exact name; it is overridden at run time by the MALLOC_CONF variable.
__attribute__((used, visibility("default"))) const char* malloc_conf =
    "thp:always,metadata_thp:auto,narenas:4";
}
