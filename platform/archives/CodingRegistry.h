// Process-wide table from archive class names to the factories that decode them.
#pragma once

#include "platform/archives/Coding.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace pf {

class KeyedUnarchiver;
class SequentialUnarchiver;

// Decoding an object looks its archived class name up here. Register every archivable class
// once at start-up (each folder has one function doing so for its classes) before decoding;
// lookups are safe from any thread, registration is meant for start-up.
class CodingRegistry {
public:
    using KeyedFactory = std::function<std::shared_ptr<Coding>(KeyedUnarchiver&)>;
    using SequentialFactory = std::function<std::shared_ptr<Coding>(SequentialUnarchiver&)>;

    // Registers (or replaces) the factories for a class name. The sequential factory may be
    // empty for classes that have only a keyed form.
    static void registerClass(std::string name, KeyedFactory keyed,
                              SequentialFactory sequential = {});

    // Registers T under name, decoded by its constructor T(KeyedUnarchiver&) and, when T has
    // one, T(SequentialUnarchiver&).
    template <class T> static void registerClass(std::string name) {
        static_assert(std::is_base_of_v<Coding, T>, "archivable classes derive from pf::Coding");
        static_assert(std::is_constructible_v<T, KeyedUnarchiver&>,
                      "archivable classes have a constructor taking KeyedUnarchiver&");
        SequentialFactory sequential;
        if constexpr (std::is_constructible_v<T, SequentialUnarchiver&>)
            sequential = [](SequentialUnarchiver& coder) { return std::make_shared<T>(coder); };
        registerClass(
            std::move(name), [](KeyedUnarchiver& coder) { return std::make_shared<T>(coder); },
            std::move(sequential));
    }

    static bool isRegistered(std::string_view name);

    // The factories for a name; empty functions when the name is not registered (or has no
    // sequential form).
    static KeyedFactory keyedFactory(std::string_view name);
    static SequentialFactory sequentialFactory(std::string_view name);
};

} // namespace pf
