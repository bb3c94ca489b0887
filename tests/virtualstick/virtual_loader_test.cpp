// The virtual stick's upgrade model on its own: the normal application's
// request, trigger and restart, and the loader's requests, checks and
// final report.
#include "upgrade_test_data.h"

#include "virtual_loader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using tavello::test::LoaderBlockRequest;
using tavello::test::UpgradeImage;
using tavello::test::WriteUpgradeImage;
using tavello::vstick::LoaderFailure;
using tavello::vstick::UpgradeOffer;
using tavello::vstick::VirtualLoader;
using Bytes = std::vector<uint8_t>;

// Host messages of the dialogue. Those of the normal application start with 0: it asks with 18,
// gets these parameters as 19, triggers with 20 and is answered with 21. Those of the loader start
// with 2, and its start and time answers must end in 3.
const Bytes kParameters = {0, 19, 0, 0, 0, 1, 0};
const Bytes kStart = {2, 1, 11, 3};
const Bytes kTime = {2, 3, 0xEE, 0x71, 0x13, 0x45, 0x30, 3};

// Expects exactly one message and no restart. With no message it returns an empty one, so the
// caller's comparison fails instead of reading past the end.
Bytes only(const VirtualLoader::Reaction &reaction) {
    EXPECT_FALSE(reaction.reenumerate);
    EXPECT_EQ(1u, reaction.messages.size());
    return reaction.messages.empty() ? Bytes{} : reaction.messages[0];
}

// Offered, triggered and restarted: the loader announces itself.
void restartAsLoader(VirtualLoader &loader, const UpgradeOffer &offer) {
    // The order matters: the parameters draw a trigger only once an offer is there, and the 21
    // that ends in 2 causes the restart. After it the same afterInfoAnswer call gives the loader's
    // start message instead of the application's request.
    loader.offer(offer);
    loader.hostMessage(kParameters);
    ASSERT_TRUE(loader.hostMessage({0, 21, 0, 0, 0, 1, 2}).reenumerate);
    ASSERT_EQ(std::vector<Bytes>{kStart}, loader.afterInfoAnswer());
}

TEST(VirtualLoader, TheApplicationAsksTriggersAndRestarts) {
    VirtualLoader loader;
    // Asked at every start; without an offer the parameters get no trigger.
    EXPECT_EQ((std::vector<Bytes>{{0, 18, 0, 0, 0, 0}}), loader.afterInfoAnswer());
    EXPECT_TRUE(loader.hostMessage(kParameters).messages.empty());

    const UpgradeImage image = WriteUpgradeImage("offer.bin", 10);
    loader.offer({image.path, 4096, 1});
    EXPECT_EQ((std::vector<Bytes>{{0, 18, 0, 0, 0, 0}}), loader.afterInfoAnswer());
    EXPECT_EQ((Bytes{0, 20, 0, 0, 0, 1, 1}), only(loader.hostMessage(kParameters)));
    // Only the last byte differs from the answer below: 1 leaves the application running, 2
    // restarts the stick as the loader.
    EXPECT_FALSE(loader.hostMessage({0, 21, 0, 0, 0, 1, 1}).reenumerate); // no image downloaded
    EXPECT_FALSE(loader.report().running);

    const VirtualLoader::Reaction restart = loader.hostMessage({0, 21, 0, 0, 0, 1, 2});
    EXPECT_TRUE(restart.reenumerate);
    EXPECT_TRUE(restart.messages.empty());
    EXPECT_TRUE(loader.report().running);
}

TEST(VirtualLoader, AsksBlockByBlockAndReportsDone) {
    // 8292 bytes make two full blocks of 4096 and a last one of 100.
    const UpgradeImage image = WriteUpgradeImage("image.bin", 2 * 4096 + 100);
    VirtualLoader loader;
    restartAsLoader(loader, {image.path, 4096, 2});
    EXPECT_EQ((Bytes{2, 3}), only(loader.hostMessage(kStart)));
    EXPECT_EQ(LoaderBlockRequest(4096, 0), only(loader.hostMessage(kTime)));
    // The report keeps the host's time answer byte for byte.
    EXPECT_EQ(kTime, loader.report().timeAnswer);

    const auto block = [&](size_t from, size_t count) {
        return Bytes(image.bytes.begin() + static_cast<long>(from),
                     image.bytes.begin() + static_cast<long>(from + count));
    };
    // Each matching block draws the request for the next, given as length and offset. The last is
    // cut to what remains, 8292 - 8192 = 100, and its arrival draws the closing message 12 instead
    // of a request.
    EXPECT_EQ(LoaderBlockRequest(4096, 4096), only(loader.hostMessage(block(0, 4096))));
    EXPECT_EQ(LoaderBlockRequest(100, 8192), only(loader.hostMessage(block(4096, 4096))));
    EXPECT_EQ((Bytes{2, 12}), only(loader.hostMessage(block(8192, 100))));
    EXPECT_EQ(3u, loader.report().blocksMatched);
    EXPECT_EQ(std::optional<uint8_t>(12), loader.report().endCommand);
    EXPECT_TRUE(loader.hostMessage(block(0, 4096)).messages.empty()); // finished
}

TEST(VirtualLoader, AMismatchEndsWithAFailureCode) {
    // At 300 bytes the image is smaller than the block size of 4096, so a single block decides the
    // outcome and index 299 is its last byte.
    const UpgradeImage image = WriteUpgradeImage("image.bin", 300);
    struct Case {
        const char *what;
        std::function<Bytes(VirtualLoader &)> run;
        LoaderFailure code;
    };
    // The loader asks for the whole image at once and gets received.
    auto firstBlock = [](Bytes received) {
        // The bytes are captured by value because the returned function runs in the loop below,
        // long after firstBlock's parameter is gone.
        return [received](VirtualLoader &loader) {
            loader.hostMessage(kStart);
            loader.hostMessage(kTime);
            return only(loader.hostMessage(received));
        };
    };
    Bytes oneByteOff = image.bytes;
    oneByteOff[299] ^= 1;
    const Case cases[] = {
        {"a byte differs", firstBlock(oneByteOff), tavello::vstick::kBlockDiffers},
        {"a byte short", firstBlock(Bytes(image.bytes.begin(), image.bytes.end() - 1)),
         tavello::vstick::kBlockLengthWrong},
        {"wrong start answer",
         [](VirtualLoader &loader) {
             return only(loader.hostMessage({2, 1, 11, 0}));
         },
         tavello::vstick::kUnexpectedAnswer},
        {"time without end byte",
         [](VirtualLoader &loader) {
             loader.hostMessage(kStart);
             return only(loader.hostMessage({2, 3, 0xEE, 0x71, 0x13, 0x45, 0x30, 0}));
         },
         tavello::vstick::kUnexpectedAnswer},
    };
    for (const Case &c : cases) {
        // A new loader for each case, since an ended one answers no further messages.
        VirtualLoader loader;
        restartAsLoader(loader, {image.path, 4096, 2});
        // A failure is reported as command 11 with the code in the last byte.
        const Bytes expected = {2, 11, 0, 0, 0, static_cast<uint8_t>(c.code)};
        EXPECT_EQ(expected, c.run(loader)) << c.what;
        EXPECT_EQ(std::optional<uint8_t>(11), loader.report().endCommand) << c.what;
        EXPECT_EQ(0u, loader.report().blocksMatched) << c.what;
    }

    VirtualLoader missing;
    // The missing file does not hinder the offer, the trigger or the restart. It shows only after
    // the time answer, where the first block request would otherwise come.
    restartAsLoader(missing, {image.path + ".missing", 4096, 2});
    missing.hostMessage(kStart);
    EXPECT_EQ((Bytes{2, 11, 0, 0, 0, tavello::vstick::kNoImage}), only(missing.hostMessage(kTime)));
}

} // namespace
