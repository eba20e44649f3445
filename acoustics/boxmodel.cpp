#include "acoustics/boxmodel.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

using Complex = std::complex<double>;

constexpr double fourPi = 4 * pi;
constexpr double twoPiSquared = twoPi * twoPi;
// Sound pressure level (dB) at 1 m in half space for 1 W of acoustic power:
// 10·log10(ρ·c / (2π·p0²)) with the round ρ·c = 400 Pa·s/m of air and p0 = 20 µPa.
constexpr double halfSpaceSplOneWatt = 112.02;
// Floor of the efficiency under the logarithm, so that 0 gives a finite level.
constexpr double smallestEfficiency = 1e-30;
constexpr double log10Of500 = 2.6989700043360187;

constexpr int wiringParallel = 1;
constexpr int wiringSeparate = 2;

bool finite(Complex z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

double finiteOrZero(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

Complex finiteOrZero(Complex z)
{
    return finite(z) ? z : Complex();
}

// Number of drivers as used by every formula; a count below 1 counts as one driver.
double driverCount(const BoxModel &m)
{
    return double(std::max(1, m.numDrivers));
}

bool drivesCircuit(const BoxModel &m)
{
    return positive(m.fs) && positive(m.Qms) && positive(m.Re) && positive(m.mms_g) && positive(m.BL) &&
           positive(m.Sd_cm2);
}

// Separate channels: the equivalent circuit stands for N drivers in parallel, each channel
// sees one of them, N times the equivalent impedance.
double channelScale(const BoxModel &m)
{
    return m.wiringMode == wiringSeparate ? driverCount(m) : 1.0;
}

// Bisection on a log frequency scale between lo and hi (Hz), 64 halvings at the geometric
// mean: loSide(mid) makes mid the new lo, otherwise the new hi. Returns the geometric mean of
// the final pair: the crossing, when lo and hi enclose a single one.
template <typename LoSide>
double bisectFrequency(double lo, double hi, LoSide loSide)
{
    for (int i = 0; i < 64; ++i) {
        const double mid = std::sqrt(lo * hi);
        if (loSide(mid))
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

// Acoustic compliance of V m³ of air, m⁵/N: V / (ρ·c²). At a fixed pressure ρ·c² = γ·p₀ does
// not follow the temperature (the density falls as c² rises), so a chamber is as stiff at any
// speed of sound, and it is the same ρ·c² with which the drivers' Vas is stated.
double airCompliance(double volumeM3)
{
    return volumeM3 / airStiffness;
}

// Mechanical impedance of the array's suspension (N·s/m): Rms + j(ωM − 1/(ωCms)),
// with Cms = 1/((2π·fs)²·M) and Rms = 2π·fs·M/Qms.
Complex suspensionImpedance(const BoxModel &m, double massKg, double omega)
{
    const double cms = 1.0 / (m.fs * (m.fs * twoPiSquared) * massKg);
    const double rms = twoPi * m.fs * massKg / m.Qms;
    return Complex(rms, omega * massKg - 1.0 / (omega * cms));
}

// |Z| (Ω) at the terminals of a circuit whose cone (force factor B, area S, mechanical
// impedance zm) drives the acoustic load zLoad: |R + B² / (zm + S²·zLoad)|, per channel.
template <typename Circuit>
double terminalImpedance(const BoxModel &m, const Circuit &k, Complex zLoad)
{
    if (!k.ok)
        return 0;
    const Complex z = k.R + k.B * k.B / (k.zm + k.S * k.S * zLoad);
    return finiteOrZero(std::abs(z) * channelScale(m));
}

// The cone's volume velocity per volt at the terminals of the circuit with the acoustic load
// zLoad: S·B / (R·zm + B² + R·S²·zLoad). False for an unusable circuit or a vanishing
// denominator.
template <typename Circuit>
bool coneFlowPerVolt(const Circuit &k, Complex zLoad, Complex &cone)
{
    if (!k.ok)
        return false;
    const Complex d = k.R * k.zm + k.B * k.B + k.R * (k.S * k.S * zLoad);
    if (std::abs(d) < 1e-100)
        return false;
    const Complex u = k.B / d;
    cone = k.S * u;
    return true;
}

// ---- vented circuit ----------------------------------------------------------------------

struct VentedCircuit {
    bool ok = false;
    double B = 0, R = 0, S = 0;
    Complex zm, zbox, zp;
};

VentedCircuit ventedCircuit(const BoxModel &m, double f)
{
    VentedCircuit k;
    if (!m.canModelVented() || !positive(f))
        return k;
    const DriverEquivalent eq = driverEquivalent(m);
    const double omega = twoPi * f;
    const double omegaB = twoPi * m.fb;
    const double cab = airCompliance(0.001 * m.volumeL);
    const double map = 1.0 / (omegaB * omegaB * cab);
    const double rap = omegaB * map / m.QL;
    const Complex zc(0.0, -1.0 / (omega * cab));
    k.zp = Complex(rap, omega * map);
    k.zbox = zc * k.zp / (zc + k.zp);
    k.zm = suspensionImpedance(m, eq.mms_kg, omega);
    k.B = eq.BL;
    k.R = eq.Re;
    k.S = eq.Sd_m2;
    k.ok = finite(k.zm) && finite(k.zbox) && finite(k.zp);
    return k;
}

VentedFlows ventedFlowsAt(const BoxModel &m, double f)
{
    const VentedCircuit k = ventedCircuit(m, f);
    VentedFlows flows;
    if (!coneFlowPerVolt(k, k.zbox, flows.cone))
        return {};
    flows.port = flows.cone * k.zbox / k.zp;
    if (!finite(flows.cone) || !finite(flows.port))
        return {};
    return flows;
}

double ventedResponseAt(const BoxModel &m, double f)
{
    const VentedFlows flows = ventedFlowsAt(m, f);
    return finiteOrZero(twoPi * f * std::abs(flows.cone - flows.port));
}

double ventedF3At(const BoxModel &m)
{
    if (!m.canModelVented())
        return 0;
    const double ref = ventedResponseAt(m, 1000);
    if (!(ref > 0))
        return 0;
    const double thr = minus3dBRatio * ref;
    if (ventedResponseAt(m, 500) < thr)
        return 0;
    return bisectFrequency(1, 500, [&](double f) { return ventedResponseAt(m, f) < thr; });
}

// ---- bandpass circuit --------------------------------------------------------------------

struct Chamber {
    Complex zc, zp;
    bool ported = false;
};

Chamber chamber(double V, double fb, double QL, double omega)
{
    Chamber ch;
    const double cab = airCompliance(0.001 * V);
    ch.zc = Complex(0.0, -1.0 / (omega * cab));
    if (fb > 0) {
        const double omegaB = twoPi * fb;
        const double map = 1.0 / (omegaB * omegaB * cab);
        const double rp = omegaB * map / std::max(QL, 0.1);
        ch.zp = Complex(rp, omega * map);
        ch.ported = true;
    }
    return ch;
}

Complex chamberImpedanceAt(double V, double fb, double QL, double omega)
{
    if (!positive(V) || !positive(omega) || std::isnan(fb) || std::isnan(QL))
        return {};
    const Chamber ch = chamber(V, fb, QL, omega);
    if (!ch.ported)
        return finiteOrZero(ch.zc);
    return finiteOrZero(ch.zc * ch.zp / (ch.zc + ch.zp));
}

Complex chamberPortFlowAt(Complex U, double V, double fb, double QL, double omega)
{
    if (!positive(fb) || !positive(V) || !positive(omega) || std::isnan(QL))
        return {};
    const Chamber ch = chamber(V, fb, QL, omega);
    return finiteOrZero((U * (ch.zc * ch.zp / (ch.zc + ch.zp))) / ch.zp);
}

bool canModelOrder(const BoxModel &m, bool sixth)
{
    return sixth ? m.canModelBandpass6() : m.canModelBandpass4();
}

struct BandpassCircuit {
    bool ok = false;
    double B = 0, R = 0, S = 0;
    double fbRear = 0, qlRear = 0, omega = 0;
    Complex zm, zs;
};

BandpassCircuit bandpassCircuit(const BoxModel &m, double f, bool sixth)
{
    BandpassCircuit k;
    if (!canModelOrder(m, sixth) || !positive(f))
        return k;
    const DriverEquivalent eq = driverEquivalent(m);
    k.omega = twoPi * f;
    k.zm = suspensionImpedance(m, eq.mms_kg, k.omega);
    k.fbRear = sixth ? m.fb : 0.0;
    k.qlRear = sixth ? m.QL : 0.0;
    const Complex zRear = chamberImpedanceAt(m.volumeL, k.fbRear, k.qlRear, k.omega);
    const Complex zFront = chamberImpedanceAt(m.volumeFront_L, m.fbFront, m.QLFront, k.omega);
    k.zs = zRear + zFront;
    k.B = eq.BL;
    k.R = eq.Re;
    k.S = eq.Sd_m2;
    k.ok = finite(k.zm) && finite(k.zs) && std::abs(zRear) > 0 && std::abs(zFront) > 0;
    return k;
}

BandpassFlows bandpassFlowsAt(const BoxModel &m, double f, bool sixth)
{
    const BandpassCircuit k = bandpassCircuit(m, f, sixth);
    BandpassFlows flows;
    if (!coneFlowPerVolt(k, k.zs, flows.cone))
        return {};
    flows.rearPort = chamberPortFlowAt(flows.cone, m.volumeL, k.fbRear, k.qlRear, k.omega);
    flows.frontPort = chamberPortFlowAt(flows.cone, m.volumeFront_L, m.fbFront, m.QLFront, k.omega);
    if (!finite(flows.cone))
        return {};
    return flows;
}

Complex bandpassNetAt(const BoxModel &m, double f)
{
    const bool sixth = m.isBandpass6();
    const BandpassFlows flows = bandpassFlowsAt(m, f, sixth);
    return finiteOrZero(sixth ? flows.frontPort - flows.rearPort : flows.frontPort);
}

double bandpassResponseAt(const BoxModel &m, double f)
{
    return finiteOrZero(twoPi * f * std::abs(bandpassNetAt(m, f)));
}

PassbandResult bandpassPassbandAt(const BoxModel &m)
{
    PassbandResult r;
    if (!m.canModelBandpass())
        return r;
    double peak = 0, fPeak = 1;
    for (int i = 0; i < 400; ++i) {
        const double f = std::pow(10.0, i / 399.0 * log10Of500);
        const double v = bandpassResponseAt(m, f);
        if (v > peak) {
            peak = v;
            fPeak = f;
        }
    }
    if (!(peak > 0))
        return r;
    r.peakDb = 20.0 * std::log10(peak);
    const double thr = minus3dBRatio * peak;

    const auto response = [&](double f) { return bandpassResponseAt(m, f); };
    r.fLow = response(1) >= thr ? 1.0 : bisectFrequency(1, fPeak, [&](double f) { return response(f) < thr; });
    r.fHigh = response(500) >= thr ? 500.0 : bisectFrequency(fPeak, 500, [&](double f) { return response(f) >= thr; });

    if (r.fLow > 0 && r.fHigh > r.fLow) {
        const double a = std::log10(r.fLow), b = std::log10(r.fHigh);
        double smallest = 1e30, largest = 0;
        for (int l = 0; l < 400; ++l) {
            const double v = bandpassResponseAt(m, std::pow(10.0, a + l / 399.0 * (b - a)));
            if (v > 0) {
                smallest = std::min(smallest, v);
                largest = std::max(largest, v);
            }
        }
        if (smallest > 0 && largest > 0 && smallest < 1e30)
            r.rippleDb = 20.0 * std::log10(largest / smallest);
    }
    return r;
}

// Group delay (ms) of a transfer function by the central difference of its phase.
template <typename Net>
double groupDelayOf(Net net, double f)
{
    if (!std::isfinite(f))
        return 0;
    const double df = std::max(0.002 * f, 0.02);
    const Complex hPlus = net(f + df);
    const Complex hMinus = net(f - df);
    if (std::abs(hPlus) < 1e-100 || std::abs(hMinus) < 1e-100)
        return 0;
    return finiteOrZero(-std::arg(std::conj(hMinus) * hPlus) / (fourPi * df) * 1000.0);
}

// What is behind the cone of a closed form: the air spring of a sealed box, or the free air
// behind an infinite baffle.
enum class BackAir { Spring, Free };

// Closed-form one-driver mechanics of a sealed box or infinite baffle at f:
// ωc = 2π·fc, M = 0.001·mms_g, q = √(alpha + 1) on the air spring, 1 in free air,
// Rm = ωc·M/(q·Qms), Cmc = 1/(ωc²·M), X = ωM − 1/(ωCmc).
struct ClosedMechanics {
    double rm = 0, x = 0, omega = 0;
};

ClosedMechanics closedMechanics(const BoxModel &m, double f, BackAir back)
{
    ClosedMechanics k;
    const double omegaC = twoPi * m.fc;
    const double mass = 0.001 * m.mms_g;
    const double q = back == BackAir::Free ? 1.0 : std::sqrt(m.alpha + 1.0);
    k.omega = twoPi * f;
    k.rm = omegaC * mass / (q * m.Qms);
    const double cmc = 1.0 / (omegaC * omegaC * mass);
    k.x = k.omega * mass - 1.0 / (k.omega * cmc);
    return k;
}

// One driver's |Z| (Ω) in a sealed box or infinite baffle:
// Z1 = Re + BL²·Rm/h − j·BL²·X/h, h = X² + Rm².
double closedDriverImpedance(const BoxModel &m, const ClosedMechanics &k)
{
    const double h = k.x * k.x + k.rm * k.rm;
    const double bl2 = m.BL * m.BL;
    const double re = m.Re + bl2 * k.rm / h;
    const double im = -bl2 * k.x / h;
    return finiteOrZero(std::sqrt(re * re + im * im));
}

// The closed-box response's denominator at x = f / fc: (x / Qtc)² + (1 − x²)².
double closedBoxDenominator(const BoxModel &m, double x)
{
    return (x / m.qtc) * (x / m.qtc) + (1 - x * x) * (1 - x * x);
}

// RMS voltage (V) of the amplifier (of each channel for separate wiring) that delivers the
// power P (W) into the DC resistance it sees, as the SPL plot's sensitivity assumes:
// √(P·N·Re) series, √(P·Re/N) parallel, √((P/N)·Re) per channel separate. On the array's
// equivalent circuit this is the terminal voltage in all three cases.
double amplifierVoltage(const BoxModel &m, double P)
{
    const double n = driverCount(m);
    if (m.wiringMode == wiringParallel)
        return std::sqrt(P * m.Re / n);
    if (m.wiringMode == wiringSeparate)
        return std::sqrt((P / n) * m.Re);
    return std::sqrt(P * n * m.Re);
}

// ---- the evaluation of each enclosure type ---------------------------------------------

// The closed forms need Re, BL, mms_g, Qms and fc above 0, and alpha above 0 for the air spring.
template <BackAir back>
bool closedComputable(const BoxModel &m)
{
    const bool base = positive(m.Re) && positive(m.BL) && positive(m.mms_g) && positive(m.Qms) && positive(m.fc);
    return base && (back == BackAir::Free || positive(m.alpha));
}

// The array's |Z| at the amplifier from one driver's: N·Z1 series, Z1/N parallel, Z1 per
// channel separate.
template <BackAir back>
double closedImpedance(const BoxModel &m, double f)
{
    const double z1 = closedDriverImpedance(m, closedMechanics(m, f, back));
    const double n = driverCount(m);
    if (m.wiringMode == wiringParallel)
        return finiteOrZero(z1 / n);
    if (m.wiringMode == wiringSeparate)
        return z1;
    return finiteOrZero(z1 * n);
}

template <BackAir back>
double closedExcursion(const BoxModel &m, double f, double P)
{
    const double omega = twoPi * f;
    const ClosedMechanics k = closedMechanics(m, f, back);
    const double zm = std::sqrt(k.rm * k.rm + k.x * k.x);
    const double z1 = closedDriverImpedance(m, k);
    if (!(z1 > 0) || !(zm > 0))
        return 0;
    // Each coil takes the amplifier's voltage (1/N of it in series), √((P/N)·Re) in every
    // wiring; its current follows from the coil's impedance.
    const bool series = m.wiringMode != wiringParallel && m.wiringMode != wiringSeparate;
    const double volts = amplifierVoltage(m, P);
    const double coilCurrent = (series ? volts / driverCount(m) : volts) / z1;
    return finiteOrZero(sqrt2 * coilCurrent * m.BL / (zm * omega) * 1000.0);
}

bool ventedComputable(const BoxModel &m)
{
    return m.canModelVented();
}

bool bandpass4Computable(const BoxModel &m)
{
    return m.canModelBandpass4();
}

bool bandpass6Computable(const BoxModel &m)
{
    return m.canModelBandpass6();
}

// |cone volume velocity| of a circuit, m³/s per volt.
double ventedConeFlow(const BoxModel &m, double f)
{
    return std::abs(ventedVolumeVelocities(m, f).cone);
}

double bandpassConeFlow(const BoxModel &m, double f)
{
    return std::abs(bandpassVolumeVelocities(m, f, m.isBandpass6()).cone);
}

// Each cone's velocity per volt on the equivalent circuit, times the amplifier's voltage.
template <double (*coneFlow)(const BoxModel &, double)>
double circuitExcursion(const BoxModel &m, double f, double P)
{
    const double omega = twoPi * f;
    const double v = coneFlow(m, f) / driverEquivalent(m).Sd_m2;
    return finiteOrZero(sqrt2 * amplifierVoltage(m, P) * v / omega * 1000.0);
}

// Vas of the whole array, m³.
double totalVasM3(const BoxModel &e)
{
    return 0.001 * e.Vas_L * driverCount(e);
}

// Sealed: alpha = VasT/Vb, fc = fs·√(1+alpha), qtc = Qts·√(1+alpha), f3 closed box.
void sealedResults(BoxModel &out, const BoxModel &e)
{
    const double vasT = totalVasM3(e);
    const double vb = 0.001 * e.volumeL;
    const double s = std::sqrt(vasT / vb + 1.0);
    out.alpha = finiteOrZero(vasT / vb);
    out.fc = finiteOrZero(e.fs * s);
    out.qtc = finiteOrZero(e.Qts * s);
    out.f3 = closedBoxF3(out.fc, out.qtc);
}

// Infinite baffle: fc = fs, qtc = Qts, f3 closed box.
void baffleResults(BoxModel &out, const BoxModel &e)
{
    out.fc = e.fs;
    out.qtc = e.Qts;
    out.f3 = closedBoxF3(out.fc, out.qtc);
}

// Vented: alpha = VasT/Vb, fc = fb, f3 of the circuit.
void ventedResults(BoxModel &out, const BoxModel &e)
{
    out.alpha = finiteOrZero(totalVasM3(e) / (0.001 * e.volumeL));
    out.fc = finiteOrZero(e.fb);
    out.f3 = ventedF3At(e);
}

// Bandpass: fc = fbFront, the passband, f3 its lower edge.
void bandpassResults(BoxModel &out, const BoxModel &e)
{
    out.fc = finiteOrZero(e.fbFront);
    const PassbandResult r = bandpassPassbandAt(e);
    out.bpLow = r.fLow;
    out.bpHigh = r.fHigh;
    out.bpRipple = r.rippleDb;
    out.bpPeak = 0;
    // The per-volt level S·B/(R·M) reached above resonance is where spl sits; the passband
    // peak above that level moves spl to the bandpass curve's own peak.
    const DriverEquivalent eq = driverEquivalent(e);
    const double aboveResonance = eq.Sd_m2 * eq.BL / (eq.Re * eq.mms_kg);
    if (e.canModelBandpass() && r.fLow > 0 && positive(aboveResonance))
        out.bpPeak = finiteOrZero(out.spl + r.peakDb - 20.0 * std::log10(aboveResonance));
    out.f3 = r.fLow;
}

// Row i describes type i.
constexpr EncTypeModel encTypeModels[encTypeCount] = {
    {EncSealed, closedComputable<BackAir::Spring>, closedImpedance<BackAir::Spring>, closedExcursion<BackAir::Spring>,
     sealedResults, EncNeedsBoxVolume | EncHasAlpha | EncHasQtc},
    {EncVented, ventedComputable, ventedImpedance, circuitExcursion<ventedConeFlow>, ventedResults,
     EncNeedsBoxVolume | EncHasAlpha | EncCircuitF3},
    {EncInfiniteBaffle, closedComputable<BackAir::Free>, closedImpedance<BackAir::Free>, closedExcursion<BackAir::Free>,
     baffleResults, EncHasQtc},
    {EncBandpass4, bandpass4Computable, bandpassImpedance, circuitExcursion<bandpassConeFlow>, bandpassResults,
     EncNeedsBoxVolume | EncHasPassband | EncCircuitF3},
    {EncBandpass6, bandpass6Computable, bandpassImpedance, circuitExcursion<bandpassConeFlow>, bandpassResults,
     EncNeedsBoxVolume | EncHasPassband | EncCircuitF3},
};

// Row i describes type i; a passband comes from the circuit. (That every row has all its
// functions is tested: under the undefined-behaviour sanitizer GCC does not take a function's
// address as a constant.)
constexpr bool encTypeModelsAreConsistent()
{
    for (int i = 0; i < encTypeCount; ++i) {
        const EncTypeModel &t = encTypeModels[i];
        if (t.type != i)
            return false;
        if (t.has(EncHasPassband) && !t.has(EncCircuitF3))
            return false;
    }
    return true;
}
static_assert(encTypeModelsAreConsistent());

} // namespace

const EncTypeModel &encTypeModel(int type)
{
    return encTypeModels[type >= 0 && type < encTypeCount ? type : EncSealed];
}

// ---- BoxModel members ------------------------------------------------------------------

bool BoxModel::canModelVented() const
{
    return drivesCircuit(*this) && positive(volumeL) && positive(fb) && positive(QL);
}

bool BoxModel::canModelBandpass4() const
{
    return drivesCircuit(*this) && positive(volumeL) && positive(volumeFront_L) && positive(fbFront) &&
           positive(QLFront);
}

bool BoxModel::canModelBandpass6() const
{
    return canModelBandpass4() && positive(fb) && positive(QL);
}

bool BoxModel::canModelBandpass() const
{
    return isBandpass6() ? canModelBandpass6() : canModelBandpass4();
}

bool BoxModel::canModelClosedBox() const
{
    return positive(fc) && positive(qtc);
}

bool BoxModel::canComputeImpedance() const
{
    return encTypeModel(encType).canComputeImpedance(*this);
}

double BoxModel::impedance(double f) const
{
    const EncTypeModel &t = encTypeModel(encType);
    if (!t.canComputeImpedance(*this) || !positive(f))
        return 0;
    return t.impedance(*this, f);
}

bool BoxModel::canComputeExcursion() const
{
    return canComputeImpedance();
}

double BoxModel::coneExcursion(double f, double P) const
{
    if (!positive(P) || !positive(f))
        return 0;
    if (twoPi * f < 1e-10)
        return 0;
    const EncTypeModel &t = encTypeModel(encType);
    if (!t.canComputeImpedance(*this))
        return 0;
    return t.coneExcursion(*this, f, P);
}

double BoxModel::portArea() const
{
    const BoxPort &p = mainPort;
    double area = 0;
    if (p.shape != 0) {
        area = (p.width_mm / 1000.0) * (p.height_mm / 1000.0);
        if (!positive(p.width_mm) || !positive(p.height_mm))
            return 0;
    } else {
        if (!positive(p.width_mm))
            return 0;
        const double r = p.width_mm / 1000.0 / 2.0;
        area = (r * pi) * r;
    }
    return finiteOrZero(area);
}

bool BoxModel::canComputePortVelocity() const
{
    return isVented() && canModelVented() && positive(Re) && portArea() > 0;
}

double BoxModel::portVelocity(double f, double P) const
{
    if (!canModelVented() || !positive(Re) || !positive(P))
        return 0;
    const double area = portArea();
    if (!(area > 0))
        return 0;
    const double n = double(std::max(1, mainPort.count));
    const double portFlow = std::abs(ventedVolumeVelocities(*this, f).port);
    return finiteOrZero(sqrt2 * portFlow * amplifierVoltage(*this, P) / (n * area));
}

// ---- type helpers ----------------------------------------------------------------------

BoxModel effectiveModel(BoxModel m)
{
    if (m.addedMass_g > 0 && m.mms_g > 0 && std::isfinite(m.addedMass_g) && std::isfinite(m.mms_g)) {
        const double k = std::sqrt((m.addedMass_g + m.mms_g) / m.mms_g);
        if (m.fs > 0)
            m.fs = m.fs / k;
        if (m.Qms > 0)
            m.Qms = m.Qms * k;
        if (m.Qes > 0)
            m.Qes = m.Qes * k;
        m.mms_g = m.addedMass_g + m.mms_g;
        if (m.Qms > 0 && m.Qes > 0)
            m.Qts = m.Qes * m.Qms / (m.Qes + m.Qms);
    }
    m.addedMass_g = 0;
    return m;
}

DriverEquivalent driverEquivalent(const BoxModel &m)
{
    const double n = driverCount(m);
    DriverEquivalent eq;
    if (m.wiringMode == wiringParallel || m.wiringMode == wiringSeparate) {
        eq.BL = m.BL;
        eq.Re = m.Re / n;
    } else {
        eq.BL = n * m.BL;
        eq.Re = n * m.Re;
    }
    eq.mms_kg = 0.001 * m.mms_g * n;
    eq.Sd_m2 = 1e-4 * m.Sd_cm2 * n;
    return eq;
}

double arrayPower(const BoxModel &m, double watts, bool perDriver)
{
    return perDriver ? watts * driverCount(m) : watts;
}

// ---- vented ----------------------------------------------------------------------------

VentedFlows ventedVolumeVelocities(const BoxModel &m, double f)
{
    return ventedFlowsAt(m, f);
}

std::complex<double> ventedNetVolumeVelocity(const BoxModel &m, double f)
{
    const VentedFlows flows = ventedVolumeVelocities(m, f);
    return finiteOrZero(flows.cone - flows.port);
}

double ventedResponse(const BoxModel &m, double f)
{
    return ventedResponseAt(m, f);
}

double ventedConeResponse(const BoxModel &m, double f)
{
    return finiteOrZero(twoPi * f * std::abs(ventedVolumeVelocities(m, f).cone));
}

double ventedPortResponse(const BoxModel &m, double f)
{
    return finiteOrZero(twoPi * f * std::abs(ventedVolumeVelocities(m, f).port));
}

double ventedGroupDelay(const BoxModel &m, double f)
{
    return groupDelayOf([&m](double x) { return ventedNetVolumeVelocity(m, x); }, f);
}

double ventedImpedance(const BoxModel &m, double f)
{
    const VentedCircuit k = ventedCircuit(m, f);
    return terminalImpedance(m, k, k.zbox);
}

double ventedF3(const BoxModel &m)
{
    return ventedF3At(m);
}

// ---- closed box ------------------------------------------------------------------------

double closedBoxLevelDb(const BoxModel &m, double f)
{
    if (!m.canModelClosedBox() || !positive(f))
        return 0;
    const double x = f / m.fc;
    const double d = closedBoxDenominator(m, x);
    if (!(d > 0))
        return 0;
    const double ratio = x * x * x * x / d;
    if (!(ratio > 0))
        return 0;
    return finiteOrZero(10.0 * std::log10(ratio));
}

double closedBoxGroupDelay(const BoxModel &m, double f)
{
    if (!m.canModelClosedBox() || !(f >= 0) || !std::isfinite(f))
        return 0;
    const double x = f / m.fc;
    const double d = closedBoxDenominator(m, x);
    if (!(d > 0))
        return 0;
    const double omegaC = twoPi * m.fc;
    return finiteOrZero((1 + x * x) * (1000.0 / omegaC * 1.0 / m.qtc) / d);
}

double closedBoxF3(double fc, double qtc)
{
    if (!positive(fc) || !positive(qtc))
        return 0;
    const double b = 1.0 / (qtc * qtc) - 2.0;
    const double x = (b + std::sqrt(b * b + 4.0)) / 2.0;
    if (!(x > 0))
        return 0;
    return finiteOrZero(fc * std::sqrt(x));
}

// ---- bandpass --------------------------------------------------------------------------

std::complex<double> chamberImpedance(double V, double fb, double QL, double omega)
{
    return chamberImpedanceAt(V, fb, QL, omega);
}

std::complex<double> chamberPortVolumeVelocity(std::complex<double> U, double V, double fb, double QL, double omega)
{
    return chamberPortFlowAt(U, V, fb, QL, omega);
}

BandpassFlows bandpassVolumeVelocities(const BoxModel &m, double f, bool sixth)
{
    return bandpassFlowsAt(m, f, sixth);
}

std::complex<double> bandpassNetVolumeVelocity(const BoxModel &m, double f)
{
    return bandpassNetAt(m, f);
}

double bandpassResponse(const BoxModel &m, double f)
{
    return bandpassResponseAt(m, f);
}

double bandpassRearPortResponse(const BoxModel &m, double f)
{
    return finiteOrZero(twoPi * f * std::abs(bandpassVolumeVelocities(m, f, m.isBandpass6()).rearPort));
}

double bandpassFrontPortResponse(const BoxModel &m, double f)
{
    return finiteOrZero(twoPi * f * std::abs(bandpassVolumeVelocities(m, f, m.isBandpass6()).frontPort));
}

double bandpassGroupDelay(const BoxModel &m, double f)
{
    return groupDelayOf([&m](double x) { return bandpassNetVolumeVelocity(m, x); }, f);
}

double bandpassImpedance(const BoxModel &m, double f)
{
    const BandpassCircuit k = bandpassCircuit(m, f, m.isBandpass6());
    return terminalImpedance(m, k, k.zs);
}

PassbandResult bandpassPassband(const BoxModel &m)
{
    return bandpassPassbandAt(m);
}

// ---- results ---------------------------------------------------------------------------

bool modelComputable(const BoxModel &m, double speedOfSound)
{
    const BoxModel e = effectiveModel(m);
    const double vasT = totalVasM3(e);
    return positive(e.fs) && positive(e.Qts) && positive(e.Qes) && positive(e.Vas_L) && positive(vasT) &&
           positive(speedOfSound) && (!encTypeModel(e.encType).has(EncNeedsBoxVolume) || positive(e.volumeL));
}

BoxModel computeModelResults(const BoxModel &m, double speedOfSound)
{
    BoxModel out = m;
    const BoxModel e = effectiveModel(m);
    const double c = speedOfSound;

    out.alpha = out.fc = out.qtc = out.f3 = out.eta0 = out.spl = 0;
    if (!modelComputable(m, c))
        return out;

    // Reference efficiency η0 = 4π²·fs³·VasT / (Qes·c³) and the 1 W / 1 m sensitivity.
    const double eta0 = twoPiSquared * e.fs * e.fs * e.fs * totalVasM3(e) / (e.Qes * c * c * c);
    if (!std::isfinite(eta0))
        return out;
    out.eta0 = eta0;
    out.spl = halfSpaceSplOneWatt + 10.0 * std::log10(std::max(eta0, smallestEfficiency));
    encTypeModel(e.encType).results(out, e);
    return out;
}

bool sameField(const BoxModelField &f, const BoxModel &a, const BoxModel &b)
{
    if (f.text)
        return f.text.of(a) == f.text.of(b);
    if (f.flag)
        return f.flag.of(a) == f.flag.of(b);
    if (f.integer)
        return f.integer.of(a) == f.integer.of(b);
    if (f.number)
        return f.number.of(a) == f.number.of(b);
    return f.colour.of(a) == f.colour.of(b) && f.colour.of(a).alpha() == f.colour.of(b).alpha();
}
