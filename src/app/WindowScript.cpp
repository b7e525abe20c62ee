/*
 * Turns the text of a window script into a list of steps. The loader reads the whole file into
 * memory and hands it to the parser, which goes line by line, picks the step by the first word and
 * reads the arguments that word needs. The first bad line ends the parse: the steps read so far
 * are dropped and only the message comes back.
 */
#include "app/WindowScript.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace Gorvex::App {
namespace {

using Kind = ScriptStep::Kind;

bool ReadPoint(std::istringstream& in, Engine::Vector2& at) {
    double x = 0, y = 0;
    // Negative and non-finite coordinates are refused; there is no upper bound, so a point beyond
    // the window's edge passes here.
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0) return false;
    at = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::optional<std::vector<ScriptStep>> ParseWindowScript(const std::string& text, std::string& error) {
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the text.
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        ScriptStep step;
        step.line = number;
        bool ok = true;
        if (word == "wait") {
            step.kind = Kind::Wait;
            long long frames = 0;
            ok = static_cast<bool>(in >> frames) && frames >= 0 && frames <= 1'000'000;
            // A refused count may not fit an int, but ok is false then and the step is never
            // stored.
            step.frames = static_cast<int>(frames);
        } else if (word == "press" || word == "move") {
            step.kind = word == "press" ? Kind::Press : Kind::Move;
            ok = ReadPoint(in, step.at);
        } else if (word == "release") {
            step.kind = Kind::Release;
        } else if (word == "finger") {
            std::string phase;
            in >> phase;
            static const std::map<std::string, Kind> phases{
                {"down", Kind::FingerDown}, {"move", Kind::FingerMove}, {"up", Kind::FingerUp}};
            auto found = phases.find(phase);
            ok = found != phases.end() && ReadPoint(in, step.at);
            if (ok) step.kind = found->second;
        } else if (word == "click" || word == "key" || word == "shot") {
            step.kind = word == "click" ? Kind::Click : word == "key" ? Kind::Key : Kind::Shot;
            // The rest of the line: a file name may hold spaces.
            std::getline(in >> std::ws, step.text);
            while (!step.text.empty() && std::isspace(static_cast<unsigned char>(step.text.back()))) step.text.pop_back();
            ok = !step.text.empty();
            if (ok) {
                steps.push_back(step);
                continue;
            }
        } else if (word == "close") {
            step.kind = Kind::Close;
        } else if (word == "focus") {
            std::string how;
            in >> how;
            ok = how == "lost" || how == "gained";
            // Any word but "lost" lands on FocusGained; ok has already ruled out the wrong ones.
            step.kind = how == "lost" ? Kind::FocusLost : Kind::FocusGained;
        } else if (word == "texts") {
            step.kind = Kind::Texts;
        } else {
            error = "line " + std::to_string(number) + ": unknown step \"" + word + "\"";
            return std::nullopt;
        }
        // Leftover words fail the line too: in "press 10 20 30" the point takes 10 and 20, and the
        // 30 is refused.
        if (!ok || !AtEnd(in)) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return steps;
}

std::optional<std::vector<ScriptStep>> LoadWindowScript(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto steps = ParseWindowScript(text.str(), error);
    if (!steps) error = path + ": " + error;
    return steps;
}

}  // namespace Gorvex::App
