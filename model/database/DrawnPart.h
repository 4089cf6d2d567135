// DrawnPart: which part of the drawing a screen drawing shows while a run of elements moves.
#pragma once

// The run goes from the first moving element to the last one in drawing order, with whatever
// lies between them; Under is everything drawn before it (the page too), Over everything after
// it (the guides, the selection's highlights and the other elements' overflow marks too), and
// RunMarks the overflow marks of the run's elements, which lie over everything. Drawn one over
// the other in that order, Under, Run, Over and RunMarks show what Whole shows.
enum class DrawnPart { Whole, Under, Run, Over, RunMarks };

// Which parts a moving run lets a view keep as bitmaps of their own: Under always; Over too
// when it holds no element of another blend mode than normal, whose colours depend on what
// lies under it, moving run included.
enum class KeptParts { None, Under, UnderAndOver };
