// PMT sections of the real captures, taken with the demultiplexer's section
// filter, for the CA PMT tests.
#ifndef TAVELLO_TESTS_CIRESOURCE_CAPTURE_PMTS_H
#define TAVELLO_TESTS_CIRESOURCE_CAPTURE_PMTS_H

#include "streamkit/section_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace tavello::test {

using namespace tavello::streamkit;

struct CapturePmtPid {
    const char *file; // below the captures folder
    uint16_t pid;
};

// The PMT PIDs of the captures that carry PMTs.
std::vector<CapturePmtPid> CapturePmtPids();
// The captures folder; empty when it is absent.
std::string CapturesFolder();
// The distinct PMT sections (CRC checked) of one PID of a capture.
std::vector<Bytes> CapturePmtSections(const std::string &file, uint16_t pid);
// The section with its program info loop and its first stream's loop
// extended by the descriptors; lengths and CRC made right again.
Bytes WithDescriptors(const Bytes &pmt, const Bytes &programDescriptors,
                      const Bytes &firstStreamDescriptors);

// Tests on the captures: skipped with a message when the folder is absent.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (CapturesFolder().empty()) {
            GTEST_SKIP() << "no captures in " << TAVELLO_TESTDATA << "/streams";
        }
    }
};

} // namespace tavello::test

#endif
