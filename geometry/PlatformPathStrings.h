// The path string of the platform path: the same text as KVBezierPath writes and reads.
#pragma once

#include <string>
#include <string_view>

namespace pf {
class PlatformPath;
}

// "M x y ", "L x y ", "C x1 y1 x2 y2 x y ", "Z " per element; each coordinate is rounded to a
// float first, so the text equals that of the same path held as a KVBezierPath.
std::string stringPathDescription(const pf::PlatformPath& path);

// Reads a path string into a new platform path, whose own rules apply: consecutive move-tos
// stay. On a malformed token, or a line or curve before any move, the error is logged and the
// elements read before it are kept.
pf::PlatformPath platformPathFromStringPathDescrition(std::string_view text);
