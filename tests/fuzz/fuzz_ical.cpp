// Feeds arbitrary bytes to the iCalendar reader; whatever it accepts, Tarvo's own export of it must read back into
// an outline that exports the same text again, so that an import followed by an export and an import loses nothing.
#include "interchange/icalreader.h"
#include "interchange/icalwriter.h"
#include "interchange/importerror.h"

#include <cstdint>
#include <string>

namespace {

std::string Export(const COutlineItem& root) {
    std::string text;
    TextSink sink(text);
    WriteIcal(root, {"fuzz", nullptr, 1784000000}, sink);
    sink.Flush();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = ReadIcal(text, &cell);
    } catch (const ImportError&) {
        return 0;
    }
    const std::string first = Export(*root);
    // The reader must take what the writer wrote: a refusal here raises out of the target and is reported.
    const std::unique_ptr<COutlineItem> again = ReadIcal(first, &cell);
    if (Export(*again) != first) __builtin_trap();
    return 0;
}
