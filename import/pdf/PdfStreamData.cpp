// Decoding a stream through a pipeline that counts what comes out and stops at a budget.
#include "import/pdf/PdfStreamData.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <stdexcept>

namespace pw {

namespace {

// The end of the pipeline: keeps bytes up to the budget, then throws to stop the decoder (qpdf
// catches it and reports the stream as not decoded).
class BudgetPipeline : public Pipeline {
public:
    BudgetPipeline(std::string& into, int64_t maxBytes)
        : Pipeline("budget", nullptr), _into(into), _maxBytes(std::max<int64_t>(maxBytes, 0)) {}

    void write(unsigned char const* data, size_t length) override {
        const auto room = static_cast<size_t>(_maxBytes - static_cast<int64_t>(_into.size()));
        _into.append(reinterpret_cast<const char*>(data), std::min(length, room));
        if (length > room) {
            _overBudget = true;
            throw std::length_error("stream data over budget");
        }
    }
    void finish() override {}
    bool isOverBudget() const { return _overBudget; }

private:
    std::string& _into;
    int64_t _maxBytes;
    bool _overBudget = false;
};

} // namespace

PdfStreamData PdfStreamData::decoded(QPDFObjectHandle stream, int64_t maxBytes) {
    PdfStreamData data;
    if (!stream.isStream()) {
        data.ending = Ending::Damaged;
        return data;
    }
    BudgetPipeline pipeline(data.bytes, maxBytes);
    // qpdf reports some damage (a truncated Flate stream) only as a warning.
    QPDF* owner = stream.getOwningQPDF();
    const size_t warnings = owner ? owner->numWarnings() : 0;
    bool decoded = false;
    try {
        bool filtered = false;
        decoded = stream.pipeStreamData(&pipeline, &filtered, 0, qpdf_dl_specialized,
                                        /*suppress_warnings=*/true);
        decoded = decoded && filtered && (!owner || owner->numWarnings() == warnings);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        decoded = false;
    }
    if (pipeline.isOverBudget())
        data.ending = Ending::OverBudget;
    else if (!decoded)
        data.ending = Ending::Damaged;
    return data;
}

} // namespace pw
