#pragma once

#include "acoustics/boxmodel.h"

// Dimensions of the ports that tune a chamber as a Helmholtz resonator.
//
// All ports of one chamber are alike: N ports of the same cross-section, each with the
// same effective length. Sizes in, like the model: millimetres, litres, hertz; figures out
// in the units their names give. Bad input (a size, volume, tuning or speed of sound not
// above 0, or not finite) gives a PortGeometry that is not valid, with every figure 0.

// End correction of a rectangular port as a multiple of its equivalent diameter, by the
// number of enclosure walls adjoining its inner end (0 to 3).
inline constexpr double portEndCorrectionFactors[4] = {0.732, 0.8216, 0.873, 0.886};

// End correction of a round port: 0.732·D flush, growing linearly to 0.8216·D as the tube
// reaches its whole length into the box.
inline constexpr double roundPortFlushCorrection = 0.732;
inline constexpr double roundPortInsertedCorrection = 0.8216;

// One kind of port of a chamber.
struct PortSize {
    bool rectangular = false;
    double diameter_mm = 0;      // round: inner diameter
    double width_mm = 0;         // rectangular
    double height_mm = 0;        // rectangular
    int count = 1;               // number of ports; below 1 counts as one
    int walls = 0;               // rectangular: adjoining walls, clamped to 0..3
    double insertDepth_mm = 0;   // round: how far the tube reaches into the box
    double wallThick_mm = 0;     // round: tube wall, enters the volume taken from the box
    double extraSurface_cm2 = 0; // extra inner surface added to the computed one
};

// The chamber a port tunes.
struct PortChamber {
    bool applicable = false; // the model has such a port and its volume and tuning are above 0
    double volume_L = 0;
    double tuning_Hz = 0;
};

// Every figure of one kind of port.
struct PortGeometry {
    bool valid = false;              // inputs usable; every figure below 0 otherwise
    double area_m2 = 0;              // cross-section of one port
    double equivalentDiameter_m = 0; // De = 2·√(area/π); the diameter of a round port
    double effectiveLength_m = 0;    // Leff of each port: N·Sp·c² / ((2π·fb)²·V)
    double endCorrection_m = 0;      // Leff − L
    double length_m = 0;             // physical length L of each port; ≤ 0 when none fits
    double maxInsertDepth_mm = 0;    // 1000·L when L > 0, else 0
    double insertDepth_mm = 0;       // the given depth limited to 0..maxInsertDepth_mm
    int insertPercent = 0;           // insertDepth_mm in per cent of maxInsertDepth_mm
    double surface_cm2 = 0;          // inner surface of one port plus the extra; 0 unless fits
    double airVolume_L = 0;          // air in all ports; 0 unless fits
    double inBoxVolume_L = 0;        // round: volume the inserted tubes take from the box
    double harmonic2_Hz = 0;         // second pipe harmonic of an open–open tube: c / Leff

    bool fits() const { return valid && length_m > 0; }
};

// Figures of the ports tuning V litres to fb Hz at the speed of sound c (m/s):
//   Ca = 0.001·V / airStiffness, Ma = 1 / ((2π·fb)²·Ca), Leff = N·Ma·Sp / ρ with the density
//   ρ = airStiffness / c² at that speed, so Leff = N·Sp·c² / ((2π·fb)²·0.001·V);
//   end correction: rectangular factor[walls]·De; round C0 + (C1 − C0)·x with C0 = 0.732·D,
//   C1 = 0.8216·D, x = depth / (Leff − C0) clamped to 0..1 (0 when Leff ≤ C0);
//   L = Leff − correction; inner surface perimeter·L; air N·Sp·L;
//   in-box volume π·N·(D/2 + wall)²·depth (depth limited to L).
// The end correction uses the depth as given; the in-box volume and the percentage the
// limited depth.
PortGeometry portGeometry(double volume_L, double tuning_Hz, const PortSize &port, double speedOfSound);

// Insertion depth in per cent of the maximum, rounded half away from zero and limited to
// 0..100; 0 when the maximum is not above 0.
int portInsertPercent(double depth_mm, double maxDepth_mm);

// Volume in litres that N round tubes of the port's diameter and wall thickness take from
// the box when they reach depth_mm into it; 0 for a rectangular port or a depth ≤ 0.
double portInBoxVolumeL(const PortSize &port, double depth_mm);

// The chamber of the main port: the front chamber of a 4th-order bandpass, the box of a
// vented model, the rear chamber of a 6th-order bandpass; not applicable for sealed and
// infinite baffle.
PortChamber mainPortChamber(const BoxModel &m);
// The chamber of the second port: the front chamber of a 6th-order bandpass only.
PortChamber secondPortChamber(const BoxModel &m);

// The size of port, with its sizes from the page's boxes (mm): the diameter for a round port
// (shape 0), width and height for a rectangular one; the tube wall counts in the in-box volume
// only where tubeWallCounts says so.
PortSize portSize(const BoxPort &port, bool tubeWallCounts, double diameter_mm, double width_mm, double height_mm);
// portSize of the main port, and of the second port (whose tube wall does not count).
PortSize mainPortSize(const BoxModel &m, double diameter_mm, double width_mm, double height_mm);
PortSize secondPortSize(const BoxModel &m, double diameter_mm, double width_mm, double height_mm);
