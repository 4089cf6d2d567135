// One spelling of the operations both path classes share, for typed tests over both.
#pragma once

#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathAdditions.h"
#include "geometry/PlatformPathStrings.h"
#include "geometry/PlatformPathTrimming.h"
#include "platform/graphics/PlatformPath.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// Gives typed tests one static interface over two path classes, so that a single test body can run
// against each. The template is only declared here; two specialisations supply the code, and
// naming it with another type fails to compile once a member is used. One forwards to members of
// KVBezierPath, the other to free functions taking a pf::PlatformPath. Nothing is stored or
// computed here, so results and edge cases are those of the path classes. A test body compiles
// once per listed type, so an operation it uses must exist in both specialisations with matching
// parameters.
template <class Path> struct BothPathClasses;

template <> struct BothPathClasses<KVBezierPath> {
    // A compile-time constant that differs between the specialisations, so a typed test can choose
    // its expectation by class, even in `if constexpr`.
    static constexpr bool mergesMoves = true;
    static KVBezierPath read(std::string_view text) {
        return KVBezierPath::bezierPathFromStringPathDescrition(text);
    }
    static std::string text(const KVBezierPath& path) { return path.stringPathDescription(); }
    static pf::PointD firstPoint(const KVBezierPath& path) { return path.firstPoint(); }
    static double lengthWithMaximumError(const KVBezierPath& path, double error) {
        return path.lengthWithMaximumError(error);
    }
    // No error is passed, so the accuracy of the length is left to the path class; the overload
    // with `error` hands on the caller's value.
    static KVBezierPath trimmedTo(const KVBezierPath& path, double length) {
        return path.bezierPathByTrimmingToLength(length);
    }
    static KVBezierPath trimmedTo(const KVBezierPath& path, double length, double error) {
        return path.bezierPathByTrimmingToLength(length, error);
    }
    static KVBezierPath trimmedFrom(const KVBezierPath& path, double length) {
        return path.bezierPathByTrimmingFromLength(length);
    }
    static KVBezierPath trimmedFrom(const KVBezierPath& path, double length, double error) {
        return path.bezierPathByTrimmingFromLength(length, error);
    }
    // Changes `path` in place and returns nothing, unlike the trimming and arrow-head operations,
    // which take a const path and return another. A test that still needs the original must copy
    // it first.
    static void appendRemovingInitialMove(KVBezierPath& path, const KVBezierPath& other) {
        path.appendBezierPathRemovingInitialMoveToPoint(other);
    }
    static KVBezierPath arrowHeadForStart(const KVBezierPath& path, double length, double angle) {
        return path.bezierPathWithArrowHeadForStartOfLength(length, angle);
    }
    static KVBezierPath arrowHeadForEnd(const KVBezierPath& path, double length, double angle) {
        return path.bezierPathWithArrowHeadForEndOfLength(length, angle);
    }
    static KVBezierPath opened(const KVBezierPath& path) {
        return KVBezierPath::bezierPathOpen(path);
    }
    static std::vector<KVBezierPath> subpaths(const KVBezierPath& path) {
        return KVBezierPath::arrayOfBezierSubPath(path);
    }
};

template <> struct BothPathClasses<pf::PlatformPath> {
    static constexpr bool mergesMoves = false;
    static pf::PlatformPath read(std::string_view text) {
        return platformPathFromStringPathDescrition(text);
    }
    static std::string text(const pf::PlatformPath& path) { return stringPathDescription(path); }
    // The leading `::` is needed: inside this struct the plain name finds this static member
    // first, which hides the free function, and the call would recurse without end.
    static pf::PointD firstPoint(const pf::PlatformPath& path) { return ::firstPoint(path); }
    static double lengthWithMaximumError(const pf::PlatformPath& path, double error) {
        // Qualified for the same reason as firstPoint; the wrappers whose names differ from the
        // free function's can call it unqualified.
        return ::lengthWithMaximumError(path, error);
    }
    static pf::PlatformPath trimmedTo(const pf::PlatformPath& path, double length) {
        return bezierPathByTrimmingToLength(path, length);
    }
    static pf::PlatformPath trimmedTo(const pf::PlatformPath& path, double length, double error) {
        return bezierPathByTrimmingToLength(path, length, error);
    }
    static pf::PlatformPath trimmedFrom(const pf::PlatformPath& path, double length) {
        return bezierPathByTrimmingFromLength(path, length);
    }
    static pf::PlatformPath trimmedFrom(const pf::PlatformPath& path, double length, double error) {
        return bezierPathByTrimmingFromLength(path, length, error);
    }
    static void appendRemovingInitialMove(pf::PlatformPath& path, const pf::PlatformPath& other) {
        appendBezierPathRemovingInitialMoveToPoint(path, other);
    }
    static pf::PlatformPath arrowHeadForStart(const pf::PlatformPath& path, double length,
                                              double angle) {
        return bezierPathWithArrowHeadForStartOfLength(path, length, angle);
    }
    static pf::PlatformPath arrowHeadForEnd(const pf::PlatformPath& path, double length,
                                            double angle) {
        return bezierPathWithArrowHeadForEndOfLength(path, length, angle);
    }
    static pf::PlatformPath opened(const pf::PlatformPath& path) { return bezierPathOpen(path); }
    static std::vector<pf::PlatformPath> subpaths(const pf::PlatformPath& path) {
        return arrayOfBezierSubPath(path);
    }
};

using BothPathClassTypes = ::testing::Types<KVBezierPath, pf::PlatformPath>;

// Names the typed cases by class in the test output.
struct PathClassName {
    template <class Path> static std::string GetName(int) {
        // GoogleTest passes the type's index, which is not needed as the type itself decides.
        // Whatever is not KVBezierPath is named "PlatformPath", so a third type in the list would
        // need its own branch to be told apart.
        return std::is_same_v<Path, KVBezierPath> ? "KVBezierPath" : "PlatformPath";
    }
};
