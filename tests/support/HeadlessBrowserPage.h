#pragma once
// One page load in headless Chromium, for testing scripts that run in web pages: a fixture page, then
// scripts evaluated in it one after another (each through eval, after its own delay on the page's clock),
// their results read back from the page. The page's clock is virtual, so timers of seconds run without
// waiting. A browser start costs about a second: put many cases into one page.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zuva::test {

class HeadlessBrowserPage {
public:
    // `bodyHTML` is the fixture's body; the page is served from a file in a fresh folder.
    explicit HeadlessBrowserPage(std::string bodyHTML, std::string title = "Fixture");

    // Adds a step and returns the index of its result. The delay is page time after the previous step.
    std::size_t evaluate(std::string script, int delayMilliseconds = 0);

    // Starts Chromium, loads the page and runs every step. Throws std::runtime_error when the browser
    // cannot run, times out, or the steps do not all finish.
    void load();

    // A step's result: the string it returned, or its value as JSON text; a step that threw gives
    // "ERROR: " and the exception's text.
    const std::string& result(std::size_t index) const { return results_.at(index); }
    // The result parsed as JSON (a string the page script made with JSON.stringify).
    nlohmann::json json(std::size_t index) const;

private:
    std::string pageSource() const;

    struct Step {
        std::string script;
        int delayMilliseconds = 0;
    };
    std::string bodyHTML_;
    std::string title_;
    std::vector<Step> steps_;
    std::vector<std::string> results_;
};

}  // namespace zuva::test
