// The table of filter commands: component name and stages, in menu order.
#include "filters/FilterCommands.h"

#include "filters/Filters.h"

namespace lf {

// The static is built once, on the first call, and every later call returns the same vector. Rows
// keep the menu order.
const std::vector<FilterCommand>& FilterCommands() {
    static const std::vector<FilterCommand> table = [] {
        // These shared stages are reused across rows: mean1 is the whole of RemoveNoise and a step
        // in Drawn, Early20thCentury and Cheapcolorcamera. noise always uses amplitude 25.
        const Stage mean1 = [] { Mean(1); };
        const Stage noise = [] { AddNoise(25); };
        const Stage contrastUp = [] { Contrast(Direction::Increase); };
        // These factories capture their arguments by value, so each stage keeps its own numbers
        // after the factory returns.
        auto adjust = [](int dR, int dG, int dB) -> Stage { return [=] { AdjustChannels(dR, dG, dB); }; };
        auto invert = [](int channel) -> Stage { return [=] { Invert(channel); }; };
        auto logaritmize = [](int channel) -> Stage { return [=] { Logaritmize(channel); }; };
        // Multi-stage rows run their stages in the listed order. For example, Sepia first makes
        // the picture grey, then adds 25 to red and takes 25 from blue. Cheapcolorcamera adds 25
        // to red, then adds noise, smooths with radius 1 and raises the contrast.
        return std::vector<FilterCommand>{
            {"BlackandwhiteMenu", {[] { BlackAndWhite(); }}},
            {"IncreaseBrightnessMenu", {adjust(25, 25, 25)}},
            {"DecreaseBrightnessMenu", {adjust(-25, -25, -25)}},
            {"IncreaseRedMenu", {adjust(25, 0, 0)}},
            {"DecreaseRedMenu", {adjust(-25, 0, 0)}},
            {"IncreaseGreenMenu", {adjust(0, 25, 0)}},
            {"DecreaseGreenMenu", {adjust(0, -25, 0)}},
            {"IncreaseBlueMenu", {adjust(0, 0, 25)}},
            {"DecreaseBlueMenu", {adjust(0, 0, -25)}},
            {"GrayscaleMenu", {[] { Grayscale(); }}},
            {"InvertAllmenu", {invert(kAllChannels)}},
            {"InvertRedMenu", {invert(kRedChannel)}},
            {"InvertGreenMenu", {invert(kGreenChannel)}},
            {"InvertBlueMenu", {invert(kBlueChannel)}},
            {"LogaritmizeAllMenu", {logaritmize(kAllChannels)}},
            {"LogaritmizeRedMenu", {logaritmize(kRedChannel)}},
            {"LogaritmizeGreenMenu", {logaritmize(kGreenChannel)}},
            {"LogaritmizeBlueMenu", {logaritmize(kBlueChannel)}},
            {"OptimizeMenu", {[] { Optimize(); }}},
            {"SepiaMenu", {[] { Grayscale(); }, adjust(25, 0, -25)}},
            {"IncreaseContrastmenu", {contrastUp}},
            {"DecreaseContrastmenu", {[] { Contrast(Direction::Decrease); }}},
            {"FindEdgesMenu", {[] { FindEdges(); }}},
            {"MeanvalueMenu", {[] { Mean(5); }}},
            {"AddNoiseMenu", {noise}},
            {"RemoveNoiseMenu", {mean1}},
            {"IncreaseSharpnessMenu", {[] { Sharpness(Direction::Increase); }}},
            {"DecreaseSharpnessMenu", {[] { Sharpness(Direction::Decrease); }}},
            {"DrawnMenu", {mean1, [] { FindEdges(); }, invert(kAllChannels), contrastUp}},
            {"Early20thCenturyMenu", {noise, mean1, [] { Grayscale(); }, adjust(25, 13, -25), contrastUp}},
            {"CheapcolorcameraMenu", {adjust(25, 0, 0), noise, mean1, contrastUp}},
            {"SwapchannelsMenu", {[] { SwapChannels(); }}},
        };
    }();
    // The reference stays valid for the whole run, so FindFilterCommand can hand out pointers into
    // it.
    return table;
}

// A linear search that compares names exactly and case-sensitively, so "InvertAllmenu" must be
// written with its lower-case m. The first matching row wins.
const FilterCommand* FindFilterCommand(std::string_view component) {
    for (const FilterCommand& command : FilterCommands())
        if (component == command.component) return &command;
    // An unknown name gives nullptr, and callers must check for it.
    return nullptr;
}

}  // namespace lf
