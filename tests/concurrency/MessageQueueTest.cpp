/*
 * Exercises a byte-bounded queue of records, each holding a kind, an index, a float value and an
 * optional payload, which push and pushTransient append and drain hands to a callback in arrival
 * order. The cases cover the refusals (a payload above the limit, a size without bytes, no room
 * left), the drop counter, how much room transient records may take, payloads that cross the end
 * of the ring, pushes made from inside the callback, and one producer thread racing one consumer
 * thread.
 */
#include "engine/MessageQueue.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace bf {
namespace {

TEST(MessageQueue, DeliversRecordsInOrderWithPayloads)
{
    // The first argument is the total room in bytes and the second the largest payload a record
    // may carry.
    MessageQueue q(256, 64);
    const uint8_t payload[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(q.push(1, 10, 0.5f));
    ASSERT_TRUE(q.push(2, 20, 1.5f, payload, sizeof payload));

    std::vector<std::pair<int, std::vector<uint8_t>>> seen;
    q.drain([&](const QueuedMessage& m) {
        seen.emplace_back(m.index, std::vector<uint8_t>(m.bytes, m.bytes + m.size));
        EXPECT_FLOAT_EQ(m.value, m.kind == 1 ? 0.5f : 1.5f);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 10);
    // The first record was pushed without bytes, so it arrives with size zero and its copied
    // payload is empty.
    EXPECT_TRUE(seen[0].second.empty());
    EXPECT_EQ(seen[1].second, std::vector<uint8_t>(payload, payload + 5));
    EXPECT_TRUE(q.empty());
}

TEST(MessageQueue, RefusesWhatDoesNotFitAndCountsIt)
{
    MessageQueue q(64, 32);  // 64 bytes: three empty records of 16 bytes plus one
    std::vector<uint8_t> big(33, 7);
    EXPECT_FALSE(q.push(1, 0, 0.0f, big.data(), uint32_t(big.size())));  // above maxPayload
    EXPECT_FALSE(q.push(1, 0, 0.0f, nullptr, 4));                        // size without bytes
    int accepted = 0;
    while (q.push(1, accepted, 0.0f))
        ++accepted;
    EXPECT_EQ(accepted, 4);
    // The oversized payload, the missing bytes and the push that ended the loop are each counted:
    // 1 + 1 + 1 = 3.
    EXPECT_EQ(q.droppedCount(), 3u);
    EXPECT_EQ(q.drain([](const QueuedMessage&) {}), 4u);
    // Draining hands all four records to the callback, which frees their 64 bytes again.
    EXPECT_TRUE(q.push(1, 0, 0.0f));  // space is reusable after draining
}

TEST(MessageQueue, TransientRecordsLeaveHalfTheQueueFree)
{
    MessageQueue q(64, 32);
    int transient = 0;
    while (q.pushTransient(2, transient, 0.0f))
        ++transient;
    EXPECT_EQ(transient, 2);  // 32 of 64 bytes stay free for ordinary records
    EXPECT_TRUE(q.push(1, 0, 0.0f));
    EXPECT_TRUE(q.push(1, 1, 0.0f));
    // After two transient and two ordinary 16-byte records, all 64 bytes are taken, so the third
    // ordinary push is refused.
    EXPECT_FALSE(q.push(1, 2, 0.0f));
}

TEST(MessageQueue, PayloadSurvivesWrapAroundTheRingEnd)
{
    MessageQueue q(128, 100);
    std::vector<uint8_t> bytes(60);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 3);
    // Each round pushes and drains one 60-byte payload, which moves the write position around the
    // 128-byte ring, so some rounds place the payload across the ring's end; memcmp reads m.bytes
    // as one run, so the payload must come back whole.
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(q.push(3, round, 0.0f, bytes.data(), uint32_t(bytes.size())));
        size_t n = q.drain([&](const QueuedMessage& m) {
            ASSERT_EQ(m.size, bytes.size());
            EXPECT_EQ(std::memcmp(m.bytes, bytes.data(), bytes.size()), 0);
            EXPECT_EQ(m.index, round);
        });
        ASSERT_EQ(n, 1u);
    }
}

// A consumer whose callback always answers with a new record (a peer replying at once) must
// still get out of the drain: each call delivers only what was there when it began.
TEST(MessageQueue, PushFromInsideDrainWaitsForTheNextDrain)
{
    MessageQueue q(256, 16);
    q.push(1, 1, 0.0f);
    q.push(1, 2, 0.0f);
    std::vector<int> order;
    auto answerEveryRecord = [&](const QueuedMessage& m) {
        order.push_back(m.index);
        // This record lands behind the two already queued, so the drain that is running does not
        // deliver it.
        q.push(1, m.index + 10, 0.0f);
    };
    EXPECT_EQ(q.drain(answerEveryRecord), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.drain(answerEveryRecord), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 11, 12}));
    EXPECT_FALSE(q.empty());
}

// One producer, one consumer, a million records with checksummed payloads.
TEST(MessageQueue, TwoThreadsTransferEveryRecordIntact)
{
    constexpr int kCount = 1'000'000;
    MessageQueue q(4096, 32);
    std::thread producer([&] {
        uint8_t bytes[32];
        for (int i = 0; i < kCount;) {
            // Sizes cycle through 0 to 32, so every length up to the 32-byte payload limit is
            // sent, including none.
            const uint32_t size = uint32_t(i % 33);
            for (uint32_t k = 0; k < size; ++k)
                bytes[k] = uint8_t(i + int(k));
            // A full queue refuses the record; the producer yields and retries the same i, so no
            // index is skipped.
            if (q.push(uint16_t(i & 0xFFFF), i, float(i), bytes, size))
                ++i;
            else
                std::this_thread::yield();
        }
    });
    int expected = 0;
    bool intact = true;
    while (expected < kCount) {
        q.drain([&](const QueuedMessage& m) {
            // Indices must arrive consecutively from 0; once any check fails, intact stays false
            // for the rest of the run.
            intact = intact && m.index == expected && m.size == uint32_t(expected % 33);
            for (uint32_t k = 0; intact && k < m.size; ++k)
                intact = m.bytes[k] == uint8_t(expected + int(k));
            ++expected;
        });
    }
    producer.join();
    EXPECT_TRUE(intact);
    // The consumer stops only after the last index arrived, so nothing may be left behind.
    EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace bf
