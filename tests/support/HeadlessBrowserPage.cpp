/*
 * Queues scripts as steps, puts them with the fixture into one HTML file, and has a headless
 * Chromium run that file and print its final DOM. A runner script inside the page evaluates the
 * steps and leaves their results in a marked pre element, which load() cuts out of the printed
 * text, unescapes and parses. Steps must therefore be queued before load(), and results can be
 * read only after it. A step and its result share one index, which evaluate() hands out and json()
 * takes.
 */
#include "support/HeadlessBrowserPage.h"

#include <chrono>
#include <stdexcept>

#include "kit/process/ZuvaBinaryLocator.h"
#include "kit/process/ZuvaProcessCancellation.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/process/ZuvaProcessWatchdog.h"
#include "support/TestSupport.h"

namespace zuva::test {
namespace {

constexpr std::string_view resultsElementID = "__zuvaTestResults";
// A browser that has not dumped its page by then is stuck; the test fails instead of hanging.
constexpr std::chrono::seconds browserTimeLimit{90};
// Page time given beyond the steps' own delays, for loading and running them.
constexpr int virtualTimeMarginMilliseconds = 5000;

// Runs the steps after the page has loaded, one per timer, and puts their results into a <pre> outside
// the body, so page scripts that read the body's text never see them.
constexpr std::string_view runnerScript = R"JS(
(function () {
  const steps = STEPS;
  const results = [];
  const finish = () => {
    const pre = document.createElement('pre');
    pre.id = 'RESULTS_ID';
    pre.textContent = JSON.stringify(results);
    document.documentElement.appendChild(pre);
  };
  const run = (index) => {
    if (index >= steps.length) return finish();
    setTimeout(() => {
      try {
        const value = (0, eval)(steps[index].script);
        results.push({ value: typeof value === 'string' ? value : JSON.stringify(value === undefined ? null : value) });
      } catch (e) {
        results.push({ error: String(e && e.message ? e.message : e) });
      }
      run(index + 1);
    }, steps[index].delay);
  };
  window.addEventListener('load', () => run(0));
})();
)JS";

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// expanded again: in "a<b" the "<" at 1 becomes the six characters of its escape, and the next
// search starts at 7.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text of an element as the DOM serialiser wrote it.
std::string unescapedHTMLText(std::string text) {
    text = replaced(std::move(text), "&lt;", "<");
    text = replaced(std::move(text), "&gt;", ">");
    text = replaced(std::move(text), "&nbsp;", "\u00a0");
    text = replaced(std::move(text), "&quot;", "\"");
    // The ampersand comes last: a serialised "&amp;lt;" stands for the text "&lt;", and undoing
    // "&amp;" first would turn it into "<".
    return replaced(std::move(text), "&amp;", "&");
}

}  // namespace

HeadlessBrowserPage::HeadlessBrowserPage(std::string bodyHTML, std::string title)
    : bodyHTML_(std::move(bodyHTML)), title_(std::move(title)) {}

std::size_t HeadlessBrowserPage::evaluate(std::string script, int delayMilliseconds) {
    steps_.push_back({std::move(script), delayMilliseconds});
    // The index holds for the result too, because the runner adds one entry per step, in order,
    // whether the step returned or threw.
    return steps_.size() - 1;
}

std::string HeadlessBrowserPage::pageSource() const {
    nlohmann::json steps = nlohmann::json::array();
    for (const Step& step : steps_) steps.push_back({{"script", step.script}, {"delay", step.delayMilliseconds}});
    // "<" only occurs inside JSON strings; escaped, no "</script>" or "<!--" can end or bend the element.
    const std::string stepsLiteral = replaced(steps.dump(), "<", "\\u003c");
    // The id goes in before the steps, so a step's script that happens to contain RESULTS_ID or
    // STEPS is left as it is.
    std::string runner = replaced(std::string(runnerScript), "RESULTS_ID", resultsElementID);
    runner = replaced(std::move(runner), "STEPS", stepsLiteral);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title_ + "</title></head>\n<body>" +
           bodyHTML_ + "\n<script>" + runner + "</script>\n</body></html>\n";
}

void HeadlessBrowserPage::load() {
    const auto chromium = ZuvaBinaryLocator::locate("chromium");
    if (!chromium) throw std::runtime_error("chromium is not installed (scripts/bootstrap.sh installs it)");

    TemporaryFolder folder;
    const std::filesystem::path page = folder / "page.html";
    writeFile(page, pageSource());
    // The virtual time budget must outlast the steps' timers, or the DOM is dumped before the
    // results are in it: delays of 200 and 3000 give 3200 here, and with the margin 8200
    // milliseconds.
    int totalDelay = 0;
    for (const Step& step : steps_) totalDelay += step.delayMilliseconds;

    const std::vector<std::string> arguments{
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + (folder / "profile").string(),
        "--window-size=1024,768",
        "--virtual-time-budget=" + std::to_string(totalDelay + virtualTimeMarginMilliseconds),
        "--dump-dom",
        "file://" + page.string(),
    };
    const auto cancellation = ZuvaProcessCancellation::make();
    ZuvaProcessResult run;
    {
        ZuvaProcessWatchdog watchdog(cancellation, browserTimeLimit);  // ends a browser that overruns its time
        run = ZuvaProcessRunner::run(*chromium, arguments, std::nullopt, std::nullopt, true, cancellation);
    }
    const std::string dom = run.stdoutString();
    // The runner builds this element in script and the steps' "<" are escaped, so neither spells
    // the tag out in the page source. Inside the results "<" is serialised as "&lt;", so the first
    // closing tag after this one is the real end.
    const std::string open = "<pre id=\"" + std::string(resultsElementID) + "\">";
    const std::size_t start = dom.find(open);
    const std::size_t end = start == std::string::npos ? start : dom.find("</pre>", start);
    if (end == std::string::npos) {
        const std::string errors = run.stderrString();
        throw std::runtime_error("the page's steps did not finish (chromium exit " + std::to_string(run.exitCode) +
                                 "): " + errors.substr(errors.size() > 2000 ? errors.size() - 2000 : 0));
    }
    const nlohmann::json results =
        nlohmann::json::parse(unescapedHTMLText(dom.substr(start + open.size(), end - start - open.size())));
    results_.clear();
    // A script returning the number 42 and one returning the string "42" both give 42 here; one
    // returning nothing gives the text null.
    for (const auto& item : results) {
        results_.push_back(item.contains("error") ? "ERROR: " + item["error"].get<std::string>()
                                                  : item["value"].get<std::string>());
    }
    if (results_.size() != steps_.size()) throw std::runtime_error("the page returned fewer results than steps");
}

nlohmann::json HeadlessBrowserPage::json(std::size_t index) const {
    const std::string& text = result(index);
    // Parsing without exceptions lets the error below name the step and quote its text, for
    // instance that of a step that threw, since "ERROR: " begins no JSON.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) throw std::runtime_error("step " + std::to_string(index) + " gave no JSON: " + text);
    return value;
}

}  // namespace zuva::test
