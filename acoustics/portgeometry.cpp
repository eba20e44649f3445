/*
 * Derives a port's lengths, end correction, surface, air volume and in-box volume from the chamber
 * it tunes. portGeometry does the work from a volume, a tuning, a PortSize and a speed of sound.
 * mainPortChamber and secondPortChamber pick that volume and tuning from a model through its
 * type's layout. portSize and its two wrappers build the PortSize from a BoxPort and the page's
 * dimensions. portGeometry itself calls portInsertPercent and portInBoxVolumeL on the clamped
 * depth, so their figures agree with its own.
 */
#include "acoustics/portgeometry.h"

#include "acoustics/enctypelayout.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

int portCount(int n)
{
    // A count of 0 or less counts as one port, so a missing count never zeroes a length or a
    // volume.
    return std::max(1, n);
}

// A chamber of volume_L litres tuned to tuning_Hz; applicable when both are above 0.
PortChamber portChamber(double volume_L, double tuning_Hz)
{
    PortChamber ch;
    ch.volume_L = volume_L;
    ch.tuning_Hz = tuning_Hz;
    ch.applicable = positive(volume_L) && positive(tuning_Hz);
    return ch;
}

} // namespace

int portInsertPercent(double depth_mm, double maxDepth_mm)
{
    // A maximum not above 0 would divide by zero, and a non-finite depth would reach the int
    // conversion, so both give 0. Example: 30 mm of a 120 mm maximum gives 25.
    if (!positive(maxDepth_mm) || !std::isfinite(depth_mm))
        return 0;
    // The slider that shows it runs from 0 to 100.
    return int(std::clamp(std::round(depth_mm / maxDepth_mm * 100.0), 0.0, 100.0));
}

double portInBoxVolumeL(const PortSize &port, double depth_mm)
{
    if (port.rectangular || !positive(depth_mm) || !std::isfinite(port.diameter_mm))
        return 0;
    const double r = port.diameter_mm / 2000.0;
    const double t = std::isfinite(port.wallThick_mm) ? port.wallThick_mm / 1000.0 : 0.0;
    const double d = depth_mm / 1000.0;
    // The outer radius r + t is used because the tube's wall also displaces box air, and × 1000
    // turns m³ into litres. Example: one 50 mm tube with a 3 mm wall reaching 100 mm in takes
    // π·0.028²·0.1·1000 ≈ 0.246 L.
    const double v = pi * portCount(port.count) * (r + t) * (r + t) * d * 1000.0;
    return std::isfinite(v) ? v : 0.0;
}

PortGeometry portGeometry(double volume_L, double tuning_Hz, const PortSize &port, double speedOfSound)
{
    PortGeometry g;
    const double c = speedOfSound;
    if (!positive(volume_L) || !positive(tuning_Hz) || !positive(c))
        return g;

    double perimeter = 0; // m
    if (port.rectangular) {
        if (!positive(port.width_mm) || !positive(port.height_mm))
            return g;
        const double w = port.width_mm / 1000.0;
        const double h = port.height_mm / 1000.0;
        g.area_m2 = w * h;
        g.equivalentDiameter_m = 2.0 * std::sqrt(g.area_m2 / pi);
        perimeter = 2.0 * (w + h);
    } else {
        if (!positive(port.diameter_mm))
            return g;
        const double d = port.diameter_mm / 1000.0;
        g.area_m2 = pi * (d / 2.0) * (d / 2.0);
        g.equivalentDiameter_m = d;
        perimeter = pi * d;
    }

    const int n = portCount(port.count);
    // Helmholtz resonator: the box compliance against the mass of the air in the ports. The
    // stiffness ρ·c² is fixed, so the air's density is what follows the speed of sound.
    const double ca = 0.001 * volume_L / airStiffness;
    const double omegaB = twoPi * tuning_Hz;
    // From ωB² = 1 / (Ma·Ca), this is the acoustic mass that resonates with the box compliance at
    // the tuning.
    const double ma = 1.0 / (omegaB * omegaB * ca);
    const double density = airStiffness / (c * c);
    // N equal ports side by side act as one mass ρ·Leff / (N·Sp), and solving that for Leff gives
    // this. Example: 50 L, 40 Hz, one 100 mm port and c = 343 m/s give Leff ≈ 0.293 m.
    g.effectiveLength_m = n * ma * g.area_m2 / density;
    if (!std::isfinite(g.effectiveLength_m))
        return PortGeometry();

    const double de = g.equivalentDiameter_m;
    if (port.rectangular) {
        g.endCorrection_m = portEndCorrectionFactors[std::clamp(port.walls, 0, 3)] * de;
    } else {
        const double c0 = roundPortFlushCorrection * de;
        const double c1 = roundPortInsertedCorrection * de;
        const double depth = std::isfinite(port.insertDepth_mm) ? port.insertDepth_mm / 1000.0 : 0.0;
        const double room = g.effectiveLength_m - c0;
        // x is the given, unclamped depth as a share of the room past the flush correction.
        // Example: Leff 0.293 m, D 0.1 m and depth 110 mm give room 0.219 m, x ≈ 0.5 and a
        // correction of ≈ 0.0777 m.
        const double x = room > 0 ? std::clamp(depth / room, 0.0, 1.0) : 0.0;
        g.endCorrection_m = c0 + (c1 - c0) * x;
    }
    // L may come out at 0 or less for a short Leff while valid stays true; fits() tells the two
    // cases apart.
    g.length_m = g.effectiveLength_m - g.endCorrection_m;
    g.valid = true;

    g.maxInsertDepth_mm = g.length_m > 0 ? 1000.0 * g.length_m : 0.0;
    const double depth = std::isfinite(port.insertDepth_mm) ? port.insertDepth_mm : 0.0;
    g.insertDepth_mm = std::clamp(depth, 0.0, g.maxInsertDepth_mm);
    g.insertPercent = portInsertPercent(g.insertDepth_mm, g.maxInsertDepth_mm);

    if (g.length_m > 0) {
        const double extra = std::isfinite(port.extraSurface_cm2) ? port.extraSurface_cm2 : 0.0;
        // Surface of one port is perimeter·L in m², × 10000 for cm². The air volume counts all N
        // ports, × 1000 for litres.
        g.surface_cm2 = extra + 10000.0 * perimeter * g.length_m;
        g.airVolume_L = n * g.area_m2 * g.length_m * 1000.0;
    }
    g.inBoxVolume_L = portInBoxVolumeL(port, g.insertDepth_mm);
    g.harmonic2_Hz = g.effectiveLength_m > 0 ? c / g.effectiveLength_m : 0.0;
    return g;
}

PortChamber mainPortChamber(const BoxModel &m)
{
    // A type value outside the table has no port (its layout would be clamped to a row's).
    if (!m.hasPort())
        return PortChamber();
    const EncTypeLayout &layout = encTypeLayout(m.encType);
    // The layout names, by member pointer, which of the model's volume and tuning fields belong to
    // the main port's chamber.
    return layout.portTab ? portChamber(m.*layout.portVolume, m.*layout.portTuning) : PortChamber();
}

PortChamber secondPortChamber(const BoxModel &m)
{
    // The front chamber's port, where the type's layout shows one.
    return m.hasPort() && encTypeLayout(m.encType).secondPort ? portChamber(m.volumeFront_L, m.fbFront) : PortChamber();
}

PortSize portSize(const BoxPort &port, bool tubeWallCounts, double diameter_mm, double width_mm, double height_mm)
{
    PortSize p;
    p.rectangular = port.shape != 0;
    p.diameter_mm = diameter_mm;
    p.width_mm = width_mm;
    p.height_mm = height_mm;
    p.count = portCount(port.count);
    p.walls = std::clamp(port.walls, 0, 3);
    p.insertDepth_mm = port.insertDepth_mm;
    p.wallThick_mm = tubeWallCounts ? port.wallThick_mm : 0;
    p.extraSurface_cm2 = port.extraSurfArea_cm2;
    return p;
}

PortSize mainPortSize(const BoxModel &m, double diameter_mm, double width_mm, double height_mm)
{
    return portSize(m.mainPort, true, diameter_mm, width_mm, height_mm);
}

PortSize secondPortSize(const BoxModel &m, double diameter_mm, double width_mm, double height_mm)
{
    return portSize(m.frontPort, false, diameter_mm, width_mm, height_mm);
}
