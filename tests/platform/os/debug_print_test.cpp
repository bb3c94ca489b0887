/*
 * Checks that debug text reaches an installed hook whether printing is enabled or not, and stderr
 * only when it is. The hook test puts switch and hook back before its checks, which the
 * default-off test relies on when it runs later in the same process.
 */
#include "osal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> &hooked() {
    // The vector is never freed, so no static destructor can end it before a late hook call.
    static std::vector<std::string> &texts = *new std::vector<std::string>;
    return texts;
}

void captureText(const char *text) {
    hooked().push_back(text);
}

TEST(DebugPrintTest, HookGetsEveryTextCutTo4095CharactersWhateverTheSwitch) {
    OSAL_SetDebugPrintHook(captureText);
    OSAL_DebugPrint("value=%d\n", 42);
    OSAL_SetDebugPrintEnabled(1);
    testing::internal::CaptureStderr();
    OSAL_DebugPrint("%s", std::string(5000, 'x').c_str());
    std::string written = testing::internal::GetCapturedStderr();
    OSAL_SetDebugPrintEnabled(0);
    OSAL_SetDebugPrintHook(nullptr);
    OSAL_DebugPrint("not hooked");

    // Two, not three: the last print came after the hook was removed.
    ASSERT_EQ(2u, hooked().size());
    EXPECT_EQ("value=42\n", hooked()[0]);
    EXPECT_EQ(std::string(4095, 'x'), hooked()[1]);
    EXPECT_EQ(hooked()[1], written);
}

TEST(DebugPrintTest, SwitchIsOffByDefault) {
    testing::internal::CaptureStderr();
    OSAL_DebugPrint("quiet");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

} // namespace
