// Archives written by hand under a model class's name, to show how decoding meets odd input.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/archives/KeyedArchiver.h"

#include <functional>
#include <memory>
#include <string>

namespace pwtest {

// An object that archives under `className` whatever `write` puts in.
struct Forged : pf::Coding {
    Forged(std::string className, std::function<void(pf::KeyedArchiver&)> write)
        : className(std::move(className)), write(std::move(write)) {}
    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override { write(coder); }
    std::string className;
    std::function<void(pf::KeyedArchiver&)> write;
};

// The data of an archive whose root object is a Forged object.
inline QByteArray forgedArchive(std::string className,
                                std::function<void(pf::KeyedArchiver&)> write) {
    return pf::KeyedArchiver::archivedDataWithRootObject(
        std::make_shared<Forged>(std::move(className), std::move(write)));
}

} // namespace pwtest
