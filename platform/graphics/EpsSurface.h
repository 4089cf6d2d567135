// An Encapsulated PostScript surface: one page whose bounding box is the page.
#pragma once

#include "platform/graphics/Surface.h"

#include <QByteArray>
#include <string>

namespace pf {

class EpsSurface : public Surface {
public:
    // Writes to the file at `path` when finished; the bounding box is the page, 0 0 width
    // height in points, whatever was drawn.
    EpsSurface(const std::string& path, Size pageSize);
    // Collects the file in memory; read it with `bytes` after `finish`.
    explicit EpsSurface(Size pageSize);
    ~EpsSurface() override;

    // Ends the file and writes it out; false (with the message) when writing failed.
    bool finish();
    const QByteArray& bytes() const { return _bytes; }

private:
    void create(Size pageSize);

    std::string _path; // empty when writing to memory
    Size _pageSize;
    QByteArray _bytes;
    bool _finished = false;
};

} // namespace pf
