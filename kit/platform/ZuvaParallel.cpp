#include "kit/platform/ZuvaParallel.h"

#include "kit/platform/ZuvaNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

namespace zuva {

std::size_t ZuvaParallel::threadCount() {
    static const std::size_t count = [] {
        std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
        if (const char* value = std::getenv("ZUVA_THREADS")) {
            if (const auto limit = ZuvaNumbers::parseInt64(value); limit && *limit >= 1)
                threads = std::min<std::size_t>(threads, static_cast<std::size_t>(*limit));
        }
        return threads;
    }();
    return count;
}

std::size_t ZuvaParallel::forRanges(std::size_t count, std::size_t minimumPerPart,
                                    const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
    const std::size_t parts =
        std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerPart, 1), 1, threadCount());
    if (parts == 1) {
        body(0, 0, count);
        return 1;
    }
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors(parts);
    threads.reserve(parts - 1);
    const auto run = [&](std::size_t part) {
        const std::size_t begin = count * part / parts;
        const std::size_t end = count * (part + 1) / parts;
        try {
            body(part, begin, end);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(run, part);
    run(0);
    for (auto& thread : threads) thread.join();
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
    return parts;
}

}  // namespace zuva
