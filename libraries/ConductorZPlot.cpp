// Values of the impedance-versus-frequency plot.
#include "ConductorZPlot.h"

#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"

#include <cmath>

double g_dZPlotStartFrequency = 10.0;
double g_dZPlotEndFrequency = 10000.0;
int g_iZPlotQuantity = 0;
int g_iZPlotAxis = 1;
int g_bZPlotExpanded = 1;
int g_bZPlotCompact = 0;
int g_bZPlotAdjusted = 0;

namespace {

constexpr double kPi = 3.141592653589793;

// The library whose flags a size's model reads, switched for one curve and put back on leaving.
class ModelFlags {
public:
    explicit ModelFlags(const CConductorSize& s)
        : m_lib(const_cast<CConductorLib&>(s.Library())), m_expanded(m_lib.m_bExpandedModel),
          m_adjusted(m_lib.m_bAdjustedModel) {}
    ~ModelFlags() {
        m_lib.m_bExpandedModel = m_expanded;
        m_lib.m_bAdjustedModel = m_adjusted;
    }
    ModelFlags(const ModelFlags&) = delete;
    ModelFlags& operator=(const ModelFlags&) = delete;
    void Set(int expanded, int adjusted) {
        m_lib.m_bExpandedModel = expanded;
        m_lib.m_bAdjustedModel = adjusted;
    }

private:
    CConductorLib& m_lib;
    int m_expanded, m_adjusted;
};

}  // namespace

double CConductorSize::ValueAtFrequency(double f, int quantity) const {
    if (!(f > 0) || !std::isfinite(f)) return 0;
    const CConductorLib& lib = Library();
    double fRef = lib.m_dRefFrequency;
    switch (quantity) {
    case 0: {
        double r = ComputeImpedanceAtFrequency(f).first;
        if (lib.m_bAdjustedModel) r += m_dRac - ComputeImpedanceAtFrequency(fRef).first;
        return r * 1e6;
    }
    case 1: return ComputeImpedanceAtFrequency(f).second * 1e6 / (2 * kPi * f);
    case 2: {
        double g = ComputeGMRAtFrequency(f);
        if (lib.m_bAdjustedModel) g += m_dGMR - ComputeGMRAtFrequency(fRef);
        return g * 1000;
    }
    default: return 0;
    }
}

double ReadZPlotFrequency(const CString& text) { return ReadLibraryReal(text); }

void ClampZPlotRange(double& start, double& end) {
    if (!(start >= kZPlotMinFrequency)) start = kZPlotMinFrequency;  // also NaN
    if (start > kZPlotMaxFrequency) start = kZPlotMaxFrequency;
    if (!(end <= kZPlotMaxFrequency)) end = std::isnan(end) ? start : kZPlotMaxFrequency;
    if (end < start) end = start;
}

CZPlotSampling SampleZPlotFrequencies(double start, double end, int axis) {
    CZPlotSampling s;
    ClampZPlotRange(start, end);
    s.f.resize(kZPlotPoints);
    if (axis == 1) {
        s.xTitle = "Frequency (Hz)";
        double h = std::log(end / start) / (kZPlotPoints - 1);
        for (int j = 0; j < kZPlotPoints; ++j) s.f[j] = start * std::exp(j * h);
    } else {
        s.nXDivisions = 5;
        if (end > 9e6) s.xTitle = "Frequency (MHz)", s.xScale = 1e-6;
        else if (end > 9000) s.xTitle = "Frequency (kHz)", s.xScale = 0.001;
        else s.xTitle = "Frequency (Hz)";
        double h = (end - start) / (kZPlotPoints - 1);
        for (int j = 0; j < kZPlotPoints; ++j) s.f[j] = start + j * h;
    }
    s.f.back() = end;  // the last point exactly at the end, whatever the rounding of the steps
    return s;
}

std::vector<CZPlotCurve> ComputeZPlotCurves(const CConductorSize& size, const CZPlotSampling& sampling, int quantity,
                                            bool expanded, bool compact, bool adjusted) {
    struct Kind {
        bool on;
        const char *name, *label;
        int expanded, adjusted;
    };
    const Kind kinds[3] = {{expanded, "Expanded Cylindrical", "Expanded", 1, 0},
                           {compact, "Compact Cylindrical", "Compact", 0, 0},
                           {adjusted, "Adjusted", "Adjusted", 1, 1}};
    std::vector<CZPlotCurve> curves;
    ModelFlags flags(size);
    for (const Kind& k : kinds) {
        if (!k.on) continue;
        flags.Set(k.expanded, k.adjusted);
        CZPlotCurve c;
        c.name = k.name;
        c.label = k.label;
        for (double f : sampling.f) {
            c.x.push_back(f * sampling.xScale);
            c.y.push_back(size.ValueAtFrequency(f, quantity));
        }
        curves.push_back(std::move(c));
    }
    return curves;
}
