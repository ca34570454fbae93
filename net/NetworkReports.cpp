/*
 * Waits for the task queue and then the client logger against one shared deadline, so time spent
 * on the first is gone for the second.
 */
#include "net/NetworkReports.h"

#include <algorithm>
#include <chrono>

#include "net/http/CommunicationManager.h"
#include "net/logger/ClientLogger.h"

bool finishPendingReports(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    // Never negative: with 1000 ms allowed and 1200 spent, the logger's flush gets 0.
    auto left = [&] {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<long long>(0, ms));
    };
    // Only a queue that exists has anything to send.
    bool queueDone = !CommunicationManager::m_instance || CommunicationManager::m_instance->waitUntilIdle(left());
    bool loggerDone = ClientLogger::getInstance()->flush(left());
    return queueDone && loggerDone;
}
