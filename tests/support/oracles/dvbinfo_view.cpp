/*
 * Runs the dvbinfo command on a capture and turns its printed text into a DvbinfoView. RunDvbinfo
 * collects the output through a pipe and hands it to ParseDvbinfo, which finds the tables by their
 * header text, bounds each block with nextBlock and passes the range to readPat or readSdt. The
 * PAT pass has to come first, because it sets the stream id by which SDT blocks are chosen. Label
 * searches run on past the range and are compared with its end afterwards; npos, the largest
 * size_t, thus counts as outside.
 */
#include "dvbinfo_view.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tavello::test {

namespace {

constexpr char kPatHeader[] = "PAT: Program Association Table";
constexpr char kSdtHeader[] = "SDT: Session Descriptor Table";
constexpr char kTsId[] = "Transport stream id : ";
constexpr char kServiceId[] = "| Service id   : 0x";
constexpr char kServiceDescriptor[] = "] 0x48 : \"";
constexpr char kProgram[] = " @ pid: 0x";
constexpr char kVersion[] = "Version number : ";
constexpr char kNetworkId[] = "Network id     : ";
constexpr char kEitSchedule[] = "| EIT schedule : ";
constexpr char kEitPresent[] = "| EIT present  : ";
constexpr char kRunning[] = "| Running      : ";
constexpr char kFreeCa[] = "| Free CA      : ";

// Where the next table block ("\n  XYZ: ") starts after from; npos when none.
// Service names hold any byte, so blocks are found by their headers.
size_t nextBlock(const std::string &text, size_t from) {
    for (size_t at = text.find("\n  ", from); at != std::string::npos;
         at = text.find("\n  ", at + 1)) {
        // A header start such as "\n  SDT:" takes seven characters: the newline at 0, two spaces,
        // capitals at 3 to 5 and the colon at 6. The size test keeps these reads inside the text.
        // The casts matter because isupper is undefined for negative values, which bytes above
        // 0x7F can give as plain char.
        if (at + 7 <= text.size() && std::isupper(static_cast<unsigned char>(text[at + 3])) &&
            std::isupper(static_cast<unsigned char>(text[at + 4])) &&
            std::isupper(static_cast<unsigned char>(text[at + 5])) && text[at + 6] == ':') {
            return at;
        }
    }
    return std::string::npos;
}

// strtoul skips leading blanks and stops at the first character that is no digit of the base, so
// callers need not find the number's end. Without digits the result is 0.
unsigned long numberAt(const std::string &text, size_t at, int base) {
    return std::strtoul(text.c_str() + at, nullptr, base);
}

// The decimal number after the label, if the label stands in [begin, end).
int fieldAt(const std::string &text, const char *label, size_t begin, size_t end) {
    const size_t at = text.find(label, begin);
    return at < end ? static_cast<int>(numberAt(text, at + std::strlen(label), 10)) : -1;
}

// "yes" after the label, if the label stands in [begin, end).
bool yesAt(const std::string &text, const char *label, size_t begin, size_t end) {
    const size_t at = text.find(label, begin);
    return at < end && text.compare(at + std::strlen(label), 3, "yes") == 0;
}

void readPat(const std::string &text, size_t begin, size_t end, DvbinfoView &view) {
    const size_t tsId = text.find(kTsId, begin);
    if (tsId < end) {
        // sizeof counts the label's terminating null, hence the minus one to land on the first
        // character after the label.
        view.tsId = static_cast<uint16_t>(numberAt(text, tsId + sizeof(kTsId) - 1, 10));
    }
    view.patVersion = fieldAt(text, kVersion, begin, end);
    for (size_t at = text.find(kProgram, begin); at < end; at = text.find(kProgram, at + 1)) {
        // The program number stands before the label, after the nearest bar to its left: "| 5 @
        // pid: 0x64" gives program 5 and PID 100.
        size_t numberStart = text.rfind('|', at) + 1;
        const auto program = static_cast<uint16_t>(numberAt(text, numberStart, 10));
        const auto pid = static_cast<uint16_t>(numberAt(text, at + sizeof(kProgram) - 1, 16));
        // In a PAT, program 0 points to the network information table and not to a PMT.
        if (program != 0) {
            view.programs[program] = pid;
        }
    }
}

// The service descriptor is printed as its raw body: service type, provider
// name length and name, service name length and name.
std::optional<Bytes> nameAt(const std::string &text, size_t body, size_t end) {
    if (body + 2 > end) {
        return std::nullopt;
    }
    // For the bytes 01 03 'A' 'B' 'C' 02 'X' 'Y', the provider length 3 puts the name's length at
    // body + 5 and the name "XY" at body + 6. Each length is checked against end before the bytes
    // behind it are read, and a body that is cut short gives no name. The unsigned cast keeps
    // lengths above 127 from turning negative.
    const size_t nameLengthAt = body + 2 + static_cast<uint8_t>(text[body + 1]);
    if (nameLengthAt + 1 > end) {
        return std::nullopt;
    }
    const size_t length = static_cast<uint8_t>(text[nameLengthAt]);
    if (nameLengthAt + 1 + length > end) {
        return std::nullopt;
    }
    return Bytes(text.begin() + nameLengthAt + 1, text.begin() + nameLengthAt + 1 + length);
}

void readSdt(const std::string &text, size_t begin, size_t end, DvbinfoView &view) {
    // The table's own fields are looked up before the first service only. A block without services
    // makes firstService equal to end, so the loop below does not run.
    const size_t firstService = std::min(text.find(kServiceId, begin), end);
    view.sdtVersion = fieldAt(text, kVersion, begin, firstService);
    view.orgNetId = fieldAt(text, kNetworkId, begin, firstService);
    for (size_t at = firstService; at < end;) {
        const auto serviceId =
            static_cast<uint16_t>(numberAt(text, at + sizeof(kServiceId) - 1, 16));
        const size_t next = std::min(text.find(kServiceId, at + 1), end);
        // Clamping to next keeps a service without a name descriptor from taking the name of the
        // one after it. The flags are searched only up to the descriptor, since its raw bytes
        // could hold text that looks like a label.
        const size_t descriptor = std::min(text.find(kServiceDescriptor, at), next);
        view.services[serviceId] = DvbinfoService{
            yesAt(text, kEitSchedule, at, descriptor), yesAt(text, kEitPresent, at, descriptor),
            fieldAt(text, kRunning, at, descriptor), yesAt(text, kFreeCa, at, descriptor)};
        if (descriptor < next) {
            if (auto name = nameAt(text, descriptor + sizeof(kServiceDescriptor) - 1, end)) {
                view.names[serviceId] = *name;
            }
        }
        // next is either a later service or end, so the loop moves forward and finishes.
        at = next;
    }
}

uint16_t sdtTsId(const std::string &text, size_t begin, size_t end) {
    const size_t tsId = text.find(kTsId, begin);
    return tsId < end ? static_cast<uint16_t>(numberAt(text, tsId + sizeof(kTsId) - 1, 10)) : 0;
}

} // namespace

bool DvbinfoAvailable() {
    // The shell's lookup exits with 0 when it finds the command; its output is discarded because
    // the status alone answers.
    return std::system("command -v dvbinfo >/dev/null 2>&1") == 0;
}

std::optional<DvbinfoView> RunDvbinfo(const std::string &capture) {
    const std::string command = "dvbinfo -f '" + capture + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    std::vector<char> buffer(1 << 16);
    for (size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), read);
    }
    // A failing exit status is tolerated as long as something was printed. An empty output with
    // status 0 still yields a view, with the default values.
    if (pclose(pipe) != 0 && output.empty()) {
        return std::nullopt;
    }
    return ParseDvbinfo(output);
}

DvbinfoView ParseDvbinfo(const std::string &output) {
    DvbinfoView view;
    for (size_t at = output.find(kPatHeader); at != std::string::npos;
         at = output.find(kPatHeader, at + 1)) {
        // The search starts at the header's text, behind its own newline and indent, so nextBlock
        // finds the following block and not this one. With several PATs the last sets id and
        // version, while their programs add up.
        readPat(output, at, std::min(nextBlock(output, at), output.size()), view);
    }
    // Only the SDT of the stream the PAT describes.
    for (size_t at = output.find(kSdtHeader); at != std::string::npos;
         at = output.find(kSdtHeader, at + 1)) {
        const size_t end = std::min(nextBlock(output, at), output.size());
        if (sdtTsId(output, at, end) == view.tsId) {
            readSdt(output, at, end, view);
        }
    }
    return view;
}

} // namespace tavello::test
