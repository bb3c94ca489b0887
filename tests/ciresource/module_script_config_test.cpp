// The module scripts' part of the virtual stick's JSON configuration.
#include "module_script_config.h"

#include <gtest/gtest.h>

namespace {

using namespace tavello::vstick;

TEST(ModuleScriptConfigTest, StepsApplicationCaSystemsAndMenusAreRead) {
    std::string error;
    // Ids may be written as hexadecimal strings or as plain numbers, and the sample mixes both:
    // 22136 is 0x5678 and 1538 is 0x0602. The follow-up entry is an array for a list, but a single
    // name for an enquiry.
    const std::optional<ModuleScriptConfig> config = parseModuleScriptConfig(R"({
        "module_steps": {"ai": {"refuse": true}, "dt": {"omit": true},
                         "mmi": {"delay_ms": 250, "close_and_reopen": true}},
        "application": {"type": 1, "manufacturer": "0x1234", "code": 22136, "menu": "CAM"},
        "ca_system_ids": ["0x0604", 1538],
        "date_time_interval": 5,
        "menus": {
            "main": {"kind": "list", "title": "T", "items": ["a", "b"], "next": ["pin"]},
            "pin": {"kind": "enquiry", "text": "PIN", "blind": true, "answer_length": 4,
                    "next": "close"}}})",
                                                                             &error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->step(resource::kApplicationInfo).refuse);
    EXPECT_EQ(0x1234, config->application.manufacturer);
    EXPECT_EQ(0x5678, config->application.code);
    EXPECT_EQ("CAM", config->application.menu);
    EXPECT_EQ((std::vector<uint16_t>{0x0604, 0x0602}), config->caSystemIds);
    EXPECT_EQ(5, config->dateTimeIntervalSeconds);
    const MmiEntry &main = config->menus.at("main");
    EXPECT_EQ(MmiEntry::Kind::List, main.kind);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), main.items);
    const MmiEntry &pin = config->menus.at("pin");
    EXPECT_EQ(MmiEntry::Kind::Enquiry, pin.kind);
    EXPECT_TRUE(pin.blind);
    EXPECT_EQ(4, pin.answerLength);
    // The word "close" in the configuration is read as the reserved entry that ends the dialogue,
    // not as the name of a menu.
    EXPECT_EQ(kCloseEntry, pin.nextOnAnswer);

    const std::vector<SessionStep> steps = moduleSessionSteps(*config);
    // An omitted step stays in the list with its flag set, so there are seven steps whatever is
    // left out and the positions hold: date-time at 3, MMI at 4.
    ASSERT_EQ(7u, steps.size());
    EXPECT_TRUE(steps[3].omit) << "date-time";
    EXPECT_EQ(250u, steps[4].delayMs) << "MMI";
    EXPECT_TRUE(steps[4].closeAndReopen);
    EXPECT_FALSE(steps[0].omit);

    // Bad input gives an empty result and no exception. An unknown kind is named in the error
    // text, and JSON that breaks off is refused as well.
    EXPECT_FALSE(parseModuleScriptConfig(R"({"menus": {"x": {"kind": "form"}}})", &error));
    EXPECT_NE(std::string::npos, error.find("unknown kind"));
    EXPECT_FALSE(parseModuleScriptConfig("[1, 2", &error));
}

} // namespace
