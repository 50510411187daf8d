#pragma once
// How the process's heap gives memory back. A drawn frame frees and takes again the same tens of
// megabytes (the GL driver's per-frame buffers, above all with software GL): with the C library's
// default thresholds the top of the heap is handed back to the system after each frame and
// faulted in again during the next one, and the largest blocks are mapped and unmapped each
// time. Called once at start-up by the hosts that draw.
namespace gobble {

// Keeps freed memory in the heap for the next frames: it is handed back only past a large
// surplus, the heap grows in big steps, and only very large blocks get mappings of their own.
// Does nothing where the C library has no such settings.
void KeepFreedMemoryForNextFrames();

}  // namespace gobble
