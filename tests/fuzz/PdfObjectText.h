// A PDF object made from a fuzzer's text: a stream's dictionary, a line "stream" and its data,
// or any other object's text.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace pwfuzz {

// The object of `text` in `pdf` (a stream keeps its dictionary's entries but its length); throws
// what qpdf throws for text it cannot read.
inline QPDFObjectHandle madeObject(QPDF& pdf, const std::string& text) {
    const size_t split = text.find("\nstream\n");
    if (split == std::string::npos)
        return QPDFObjectHandle::parse(&pdf, text);
    QPDFObjectHandle stream = pdf.newStream(text.substr(split + 8));
    QPDFObjectHandle dictionary = QPDFObjectHandle::parse(&pdf, text.substr(0, split));
    if (dictionary.isDictionary())
        for (const auto& [key, value] : dictionary.getDictAsMap())
            if (key != "/Length")
                stream.getDict().replaceKey(key, value);
    return stream;
}

} // namespace pwfuzz
