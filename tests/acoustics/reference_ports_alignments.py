#!/usr/bin/env python3
"""Independent reference figures for the port, alignment and speed-of-sound tests.

Written from the textbook forms, not from the program:
- Helmholtz resonator fb = c/(2π)·√(N·Sp / (V·Leff)), solved for Leff; the physical length
  is Leff minus the end correction (flanged/unflanged factors times the (equivalent) diameter);
- closed box Qtc = Qts·√(1 + N·Vas/Vb), solved for Vb;
- B4 vented: Vb = N·Vas·(Qts/0.4)^2.87, fb = 0.42·fs·Qts^-0.9;
- speed of sound of humid air (Cramer's simplified form with the Magnus vapour pressure);
- the vented circuit from its element definitions, for a driver built from its physical
  parameters (Qes = 2π·fs·mms·Re/BL², Vas = ρc²·Sd²·Cms).
Prints every figure with 10 significant digits.
"""
import math

RHO = 1.2
FACTORS = [0.732, 0.8216, 0.873, 0.886]


def g(x):
    return "None" if x is None else "%.10g" % x


def speed_of_sound(t, rh, p_hpa):
    es = 611.657 * math.exp(17.502 * t / (240.97 + t))
    h = rh / 100 * es / (100 * p_hpa)
    return math.sqrt(1 + 0.032 * h) * 331.3 * math.sqrt((273.15 + t) / 273.15)


def port(v_l, fb, n, rect, d=0, w=0, h=0, walls=0, depth=0, extra=0, thick=0, c=344.0):
    v = v_l / 1000
    if rect:
        sp = w / 1000 * h / 1000
        de = 2 * math.sqrt(sp / math.pi)
        perim = 2 * (w + h) / 1000
    else:
        sp = math.pi * (d / 1000) ** 2 / 4
        de = d / 1000
        perim = math.pi * d / 1000
    leff = n * sp * c * c / ((2 * math.pi * fb) ** 2 * v)
    if rect:
        corr = FACTORS[min(max(walls, 0), 3)] * de
    else:
        c0, c1 = 0.732 * de, 0.8216 * de
        x = min(max(depth / 1000 / (leff - c0), 0), 1) if leff > c0 else 0
        corr = c0 + (c1 - c0) * x
    length = leff - corr
    lmax = 1000 * length if length > 0 else 0
    dlim = min(max(depth, 0), lmax)
    pct = math.floor(dlim / lmax * 100 + 0.5) if lmax > 0 else 0
    fits = length > 0
    surf = extra + 1e4 * perim * length if fits else 0
    air = n * sp * length * 1000 if fits else 0
    inbox = 0 if rect else math.pi * n * (d / 2000 + thick / 1000) ** 2 * dlim / 1000 * 1000
    return [1e4 * sp, 1000 * leff, 1000 * length, lmax, dlim, pct, surf, air, inbox, c / leff]


PORTS = [
    ("round 75 flush", (50, 35, 1, False), dict(d=75, thick=3)),
    ("round 75 in 50", (50, 35, 1, False), dict(d=75, thick=3, depth=50)),
    ("two rect 2 walls", (50, 35, 2, True), dict(w=100, h=50, walls=2)),
    ("rect 1 wall extra", (30, 45, 1, True), dict(w=80, h=40, walls=1, extra=25.5)),
    ("rect 3 walls", (30, 45, 1, True), dict(w=80, h=40, walls=3)),
    ("rect walls 7 clamp", (30, 45, 1, True), dict(w=80, h=40, walls=7)),
    ("three round deep", (20, 60, 3, False), dict(d=50, thick=2, depth=500)),
    ("round at 331.3", (50, 35, 1, False), dict(d=75, thick=3, c=331.3)),
    ("round at 349.2", (50, 35, 1, False), dict(d=75, thick=3, c=349.2)),
    ("round no wall", (20, 80, 1, False), dict(d=60, depth=40)),
    ("round too large", (100, 120, 1, False), dict(d=40, depth=30)),
    ("rect too large", (100, 120, 1, True), dict(w=30, h=20, walls=3)),
]

print("ports: area_cm2 leff_mm length_mm max_mm depth_mm pct surface_cm2 air_L inbox_L harmonic_Hz")
for name, (v, fb, n, rect), kw in PORTS:
    print("%-20s" % name, " ".join(g(x) for x in port(v, fb, n, rect, **kw)))


def closed(qts, vas, n, q):
    return n * vas / ((q / qts) ** 2 - 1)


def effective(fs, qes, qms, mms, added):
    k = math.sqrt((mms + added) / mms)
    qes, qms = qes * k, qms * k
    return fs / k, qes * qms / (qes + qms)


print("closed:")
print("bessel 0.35/50", g(closed(0.35, 50, 1, 0.5774)))
print("butterworth 0.35/50", g(closed(0.35, 50, 1, 0.7071)))
print("butterworth 0.35/50 x2", g(closed(0.35, 50, 2, 0.7071)))
print("butterworth 0.35/50 x2 qtc with the one-driver volume",
      g(0.35 * math.sqrt(1 + 100 / closed(0.35, 50, 1, 0.7071))))
fs_e, qts_e = effective(30, 0.45, 4, 50, 10)
print("added 10 g on mms 50: fs", g(fs_e), "qts", g(qts_e))
print("butterworth added mass", g(closed(qts_e, 50, 1, 0.7071)))
print("hint 0.35/50", g(closed(0.35, 50, 1, 0.707)), "x3", g(closed(0.35, 50, 3, 0.707)))


def b4(qts, vas, fs, n=1):
    return n * vas * (qts / 0.4) ** 2.87, 0.42 * fs * qts ** -0.9


print("b4:")
for q in (0.25, 0.3, 0.4, 0.5, 0.6):
    print("b4 qts", q, " ".join(g(x) for x in b4(q, 50, 30)))
print("b4 qts 0.4 x2", " ".join(g(x) for x in b4(0.4, 50, 30, 2)))
print("b4 added mass", " ".join(g(x) for x in b4(qts_e, 50, fs_e)))

print("speed of sound:")
for t, rh, p in ((20, 50, 1013.25), (25, 50, 1013.25), (0, 0, 1013.25), (-40, 100, 800), (60, 100, 1100)):
    print(t, rh, p, g(speed_of_sound(t, rh, p)))


def driver(qts, fs=30.0, vas_l=50.0, qms=5.0, c=344.0, re=6.0, sd_cm2=500.0):
    qes = qts * qms / (qms - qts)
    sd = sd_cm2 * 1e-4
    cms = vas_l / 1000 / (RHO * c * c * sd * sd)
    mms = 1 / ((2 * math.pi * fs) ** 2 * cms)
    bl = math.sqrt(2 * math.pi * fs * mms * re / qes)
    return dict(fs=fs, qms=qms, qes=qes, re=re, mms=mms, bl=bl, sd=sd)


def vented(d, vb_l, fb, ql, f, stiffness=RHO * 344.0 * 344.0):
    w, wb, v = 2 * math.pi * f, 2 * math.pi * fb, vb_l / 1000
    cab = v / stiffness
    map_, m = 1 / (wb * wb * cab), d["mms"]
    rap = wb * map_ / ql
    cms = 1 / ((2 * math.pi * d["fs"]) ** 2 * m)
    rms = 2 * math.pi * d["fs"] * m / d["qms"]
    zm = rms + 1j * (w * m - 1 / (w * cms))
    zc, zp = -1j / (w * cab), rap + 1j * w * map_
    zb = zc * zp / (zc + zp)
    u = d["bl"] / (d["re"] * zm + d["bl"] ** 2 + d["re"] * d["sd"] ** 2 * zb)
    return w * abs(d["sd"] * u * (1 - zb / zp))


print("b4 vented response, peak above the high-frequency level (dB), new tuning and old:")
for q in (0.25, 0.3, 0.35, 0.4, 0.45, 0.5):
    d = driver(q)
    vb, fb_new = b4(q, 50, 30)
    fb_old = 30 * (q / 0.4) ** 0.32
    hi = d["sd"] * d["bl"] / (d["re"] * d["mms"])
    freqs = [5 * (400 ** (i / 4000)) for i in range(4001)]
    for label, fb in (("new", fb_new), ("old", fb_old)):
        peak = max(20 * math.log10(vented(d, vb, fb, 7, f) / hi) for f in freqs)
        print(" qts", q, label, "fb", g(fb), "peak", g(peak))


def vented_f3(d, vb_l, fb, ql, stiffness):
    """The −3 dB point below the 1 kHz level, with the box's compliance Vb / stiffness."""

    def level(f):
        return vented(d, vb_l, fb, ql, f, stiffness)

    thr = 10 ** (-3 / 20) * level(1000)
    lo, hi = 1.0, 500.0
    for _ in range(200):
        mid = math.sqrt(lo * hi)
        lo, hi = (mid, hi) if level(mid) < thr else (lo, mid)
    return math.sqrt(lo * hi)


print("b4 box at three speeds of sound (rho*c^2 of the box fixed at 1.2*344^2, and as if it followed c):")
d = driver(0.4)
print(" driver mms_g", g(d["mms"] * 1000), "bl", g(d["bl"]), "qes", g(d["qes"]))
vb, fb = b4(0.4, 50, 30)
for c in (331.3, 344.0, 349.2):
    print(" c", c, "f3", g(vented_f3(d, vb, fb, 7, RHO * 344 * 344)),
          "following c", g(vented_f3(d, vb, fb, 7, RHO * c * c)))
