#!/usr/bin/env python3
"""Builds the shipped data library (materials, conduit types, conductor types) from the transcribed public
tables in sources/, so that every shipped number can be traced to its table. SOURCES.md names the tables.

    python3 data/DataLib/tools/make_datalib.py          # rewrites the files in data/DataLib/
    python3 data/DataLib/tools/make_datalib.py --check  # fails when a shipped file differs from its rebuild
"""

import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "sources")
OUT = os.path.dirname(HERE)

MU0 = 1.2566370614359173e-6
INCH = 0.0254
CMIL = math.pi / 4 * (INCH * 1e-3) ** 2  # m² per circular mil
XL_FACTOR = 7.539822368615503e-5
XC_FACTOR = 47680456.46823552
FOOT = 0.3048


def read_csv(name):
    with open(os.path.join(SOURCES, name), newline="") as f:
        return list(csv.DictReader(f))


# ---- materials ---------------------------------------------------------------------------------------------
#
# Conductivities are given at 20 °C by their standards and shipped at 25 °C, the temperature of the library's
# resistances and of the field engine's temperature correction: sigma25 = sigma20 / (1 + a20 * 5) and
# a25 = a20 / (1 + a20 * 5).

IACS_20C = 5.8001e7  # S/m: 100 % IACS, annealed copper standard (IEC 60028)


def at25(sigma20, alpha20):
    return sigma20 / (1 + alpha20 * 5), alpha20 / (1 + alpha20 * 5)


FIT_LOW, FIT_HIGH = 1e3, 1e5  # A/m: the fields of ground faults at the bore, where the fit is weighted
FIT_WEIGHT_BELOW = 0.1  # below FIT_LOW only the linear permeability matters


def published_curve(curve_id):
    pts = [(float(r["h_a_per_m"]), float(r["b_tesla"])) for r in read_csv("bh_curves_low_carbon_steels.csv")
           if r["curve_id"] == curve_id and float(r["h_a_per_m"]) > 0]
    pts.sort()

    def data_b(h):  # interpolation of the published curve in log H, log B
        lh = math.log(h)
        for (h0, b0), (h1, b1) in zip(pts, pts[1:]):
            if h0 <= h <= h1:
                t = (lh - math.log(h0)) / (math.log(h1) - math.log(h0))
                return math.exp(math.log(b0) + t * (math.log(b1) - math.log(b0)))
        raise ValueError(h)

    return pts, data_b


def curve_b(mur, p, h):
    """B (T) of the library's three-piece curve at H (A/m), as the field engine evaluates it."""
    if h < p[1]:
        return MU0 * mur * h
    if h < p[2]:
        return MU0 * (p[3] * h * h + p[4] * h + p[5])
    return MU0 * (p[0] * h + p[6])


def fit_saturation_curve(curve_id):
    """Fits the library's three-piece curve (linear to p1, parabolic knee to p2, straight beyond) to a
    published B-H curve: least squares in ln B over a logarithmic H grid from 100 A/m (or the curve's first
    point) to 100 kA/m, weighted 1 from FIT_LOW up and FIT_WEIGHT_BELOW below. The curve is continuous; the
    knee meets the saturated line with its slope and starts from the linear part with a slope of its own
    (a tangent start would bend the knee too late for the fault range). Five numbers: mu_r, p1, p2, the
    saturated relative slope p0 and the knee's starting slope. Returns mu_r, p0..p6, the rms error in ln B
    over the weighted range and the largest relative error in B there, with its H."""
    pts, data_b = published_curve(curve_id)
    lo = max(100.0, pts[0][0])
    grid = [lo * (FIT_HIGH / lo) ** (i / 80) for i in range(81)]
    target = [data_b(h) for h in grid]
    weight = [1.0 if h >= FIT_LOW * (1 - 1e-12) else FIT_WEIGHT_BELOW for h in grid]

    def params(x):
        mur, p1 = math.exp(x[0]), math.exp(x[1])
        p2, p0, s1 = p1 * (1 + math.exp(x[2])), math.exp(x[3]), math.exp(x[4])
        p3 = (p0 - s1) / (2 * (p2 - p1))  # slope 2 p3 H + p4 from s1 at p1 to p0 at p2
        p4 = s1 - 2 * p3 * p1
        p5 = mur * p1 - p3 * p1 * p1 - p4 * p1
        p6 = p3 * p2 * p2 + p4 * p2 + p5 - p0 * p2
        return mur, [p0, p1, p2, p3, p4, p5, p6]

    def cost(x):
        mur, p = params(x)
        return sum(w * (math.log(max(curve_b(mur, p, h), 1e-9)) - math.log(t)) ** 2
                   for h, t, w in zip(grid, target, weight))

    starts = ([1500, 200, 30, 5, 300], [2500, 300, 100, 3, 300], [1000, 600, 50, 10, 300])
    fits = [nelder_mead(cost, [math.log(v) for v in start], 4000) for start in starts]
    x = min(fits, key=cost)
    mur, p = params(x)
    fitted = [(h, t) for h, t, w in zip(grid, target, weight) if w == 1.0]
    rms = math.sqrt(sum((math.log(curve_b(mur, p, h) / t)) ** 2 for h, t in fitted) / len(fitted))
    worst = max(((h, curve_b(mur, p, h) / b - 1) for h, b in residual_points(curve_id)), key=lambda e: abs(e[1]))
    return mur, p, rms, worst


def residual_points(curve_id):
    """The published points from FIT_LOW to FIT_HIGH and the curve at both ends."""
    pts, data_b = published_curve(curve_id)
    inner = [(h, b) for h, b in pts if FIT_LOW < h < FIT_HIGH]
    return [(FIT_LOW, data_b(FIT_LOW))] + inner + [(FIT_HIGH, data_b(FIT_HIGH))]


def nelder_mead(f, x0, steps=3000):
    n = len(x0)
    simplex = [list(x0)] + [[x0[j] + (0.5 if j == i else 0) for j in range(n)] for i in range(n)]
    values = [f(s) for s in simplex]
    for _ in range(steps):
        order = sorted(range(n + 1), key=lambda i: values[i])
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        centroid = [sum(s[j] for s in simplex[:-1]) / n for j in range(n)]
        worst = simplex[-1]
        refl = [c + (c - w) for c, w in zip(centroid, worst)]
        fr = f(refl)
        if fr < values[0]:
            exp = [c + 2 * (c - w) for c, w in zip(centroid, worst)]
            fe = f(exp)
            simplex[-1], values[-1] = (exp, fe) if fe < fr else (refl, fr)
        elif fr < values[-2]:
            simplex[-1], values[-1] = refl, fr
        else:
            con = [c + 0.5 * (w - c) for c, w in zip(centroid, worst)]
            fc = f(con)
            if fc < values[-1]:
                simplex[-1], values[-1] = con, fc
            else:
                best = simplex[0]
                simplex = [best] + [[b + 0.5 * (s - b) for b, s in zip(best, sv)] for sv in simplex[1:]]
                values = [values[0]] + [f(s) for s in simplex[1:]]
    return simplex[0]


def material(name, cls, description, sigma=None, eps=None, mu=None, sat=None, alpha=None, density=None,
             thermal_exp=None, color=None, comment=None):
    lines = []
    if comment:
        lines += ["! " + c for c in comment]
    lines += ["MATERIAL " + name, "{", "\tCLASS           " + cls, "\tDESCRIPTION     " + description]
    if sigma is not None:
        lines.append("\tCONDUCTIVITY    %.10e" % sigma)
    if eps is not None:
        lines.append("\tPERMITTIVITY    %.10e" % eps)
    if mu is not None:
        lines.append("\tPERMEABILITY    %.10e" % mu)
    if sat is not None:
        lines.append("\tSAT_PERM_PARAM " + " ".join("%.10e" % v for v in sat))
    if density is not None:
        lines.append("\tMASS_DENSITY    %.10e" % density)
    if thermal_exp is not None:
        lines.append("\tTHERMAL_EXP     %.10e" % thermal_exp)
    if alpha is not None:
        lines.append("\tRES_TEMP_COEF   %.10e" % alpha)
    if color is not None:
        lines.append("\tCOLOR           %d %d %d" % color)
    lines += ["\tNON_EDITABLE", "}", ""]
    return "\n".join(lines) + "\n"


def build_materials():
    out = ["! Material library of the program, built by tools/make_datalib.py from the tables named in",
           "! SOURCES.md. Conductivities and temperature coefficients are 25 C values; SI units.", ""]
    cu_sigma, cu_alpha = at25(IACS_20C, 0.00393)
    out.append(material("COPPER_CON", "CONDUCTOR", "Annealed copper, 100% IACS (IEC 60028)", cu_sigma, 1, 1,
                        alpha=cu_alpha, density=8890, thermal_exp=17e-6, color=(210, 120, 60)))
    al_sigma, al_alpha = at25(0.61 * IACS_20C, 0.00403)
    out.append(material("ALUMINUM_CON", "CONDUCTOR", "Aluminium 1350-H19 conductor, 61.0% IACS (ASTM B230)",
                        al_sigma, 1, 1, alpha=al_alpha, density=2705, thermal_exp=23e-6, color=(200, 200, 210)))
    # 6063-T6: 53 % IACS; its temperature coefficient scaled from that of 1350 by conductivity.
    a6063_sigma, a6063_alpha = at25(0.53 * IACS_20C, 0.00403 * 0.53 / 0.61)
    out.append(material("ALUMINUM_6063", "CONDUIT", "Aluminium alloy 6063-T6, 53% IACS, rigid aluminium conduit",
                        a6063_sigma, 1, 1, alpha=a6063_alpha, density=2700, thermal_exp=23.4e-6,
                        color=(190, 190, 200)))
    steel_sigma, steel_alpha = at25(1 / 0.143e-6, 0.005)
    for name, curve, what in (("STEEL_EMT", "cold_rolled_low_carbon_strip_steel_MH",
                               "Cold rolled low carbon strip steel, EMT wall"),
                              ("STEEL_RMC", "hot_rolled_low_carbon_steel_MH",
                               "Hot rolled low carbon steel, rigid and intermediate conduit wall")):
        mur, p, rms, (h_worst, worst) = fit_saturation_curve(curve)
        out.append(material(name, "CONDUIT", what, steel_sigma, 1, mur, sat=p, alpha=steel_alpha, density=7870,
                            thermal_exp=12.2e-6, color=(130, 130, 140),
                            comment=["fitted to %s from 1 to 100 kA/m: rms error in ln B %.3f," % (curve, rms),
                                     "largest error in B %+.1f %% at %.0f A/m" % (100 * worst, h_worst)]))
    # Core steel of steel-reinforced conductors: 8 % IACS; no shipped type uses it.
    sc_sigma, sc_alpha = at25(0.08 * IACS_20C, 0.005)
    out.append(material("STEEL_CON", "CONDUCTOR", "Zinc-coated steel core wire, 8% IACS (ASTM B498)", sc_sigma, 1, 1,
                        alpha=sc_alpha, density=7780, thermal_exp=11.5e-6, color=(120, 120, 130)))
    ss_sigma, ss_alpha = at25(1 / 0.72e-6, 0.001)
    out.append(material("STAINLESS_304", "CONDUIT", "Stainless steel AISI 304, annealed", ss_sigma, 1, 1.02,
                        alpha=ss_alpha, density=8000, thermal_exp=17.3e-6, color=(170, 170, 175)))
    out.append(material("PVC", "INSULATION", "Polyvinyl chloride insulation (IEC 60287-1-1 Table 3)", 1e-12, 8, 1,
                        density=1400, color=(60, 60, 60)))
    out.append(material("XLPE", "INSULATION", "Cross-linked polyethylene insulation (IEC 60287-1-1 Table 3)", 1e-14,
                        2.5, 1, density=920, color=(235, 235, 235)))
    return "\n".join(out)


# ---- conduit types -----------------------------------------------------------------------------------------

CONDUIT_FILES = (  # file title, csv conduit_type, wall material, description
    ("EMT", "EMT", "STEEL_EMT", "Electrical metallic tubing, steel (ANSI C80.3)"),
    ("IMC", "IMC", "STEEL_RMC", "Intermediate metal conduit, steel (ANSI C80.6)"),
    ("GRC", "RMC (GRC)", "STEEL_RMC", "Galvanized rigid steel conduit (ANSI C80.1)"),
    ("RIGID_ALUMINUM", "RMC aluminum", "ALUMINUM_6063", "Rigid aluminium conduit (ANSI C80.5)"),
)


def trade_inches(size):
    whole, _, frac = size.partition("-")
    if "/" in whole:
        n, d = whole.split("/")
        return int(n) / int(d)
    value = float(whole)
    if frac:
        n, d = frac.split("/")
        value += int(n) / int(d)
    return value


def build_conduits():
    rows = read_csv("conduit_dimensions_by_trade_size.csv")
    files = {}
    for title, kind, mat, description in CONDUIT_FILES:
        lines = ["// Conduit type %s: %s" % (title, description),
                 "// Built by tools/make_datalib.py: inner diameters NEC Chapter 9 Table 4, outer diameters from",
                 "// the dimension standard's published tables (see SOURCES.md). Diameters in inches.", ""]
        for r in rows:
            if r["conduit_type"] != kind:
                continue
            size = "%sINCH(%s)" % (r["trade_size"], r["metric_designator"])
            lines += ["CONDUIT", "{",
                      "\tSIZE             %s" % size,
                      "\tMATERIAL         %s" % mat,
                      "\tNOMINAL_DIAMETER %.4g inches" % trade_inches(r["trade_size"]),
                      "\tINNER_DIAMETER   %s inches" % r["id_nec_table4_in"],
                      "\tOUTER_DIAMETER   %s inches" % r["od_in"],
                      "\tTOLERANCE        0",
                      "}", ""]
        files[title + ".conduit"] = "\n".join(lines)
    return files


# ---- conductor types ---------------------------------------------------------------------------------------
#
# Class B concentric stranding (ASTM B8 copper, ASTM B231 aluminium; the strand counts of NEC Chapter 9
# Table 8): wires of equal diameter d = sqrt(area / n) in layers 1, 6, 12, 18, ..., so the overall diameter is
# (2 k + 1) d for 1 + 3 k (k + 1) wires. GMR = k r with the classic stranding factors.

STRANDS = ((("14 AWG", "12 AWG", "10 AWG", "8 AWG", "6 AWG", "4 AWG", "3 AWG", "2 AWG"), 7),
           (("1 AWG", "1/0 AWG", "2/0 AWG", "3/0 AWG", "4/0 AWG"), 19),
           (("250 kcmil", "300 kcmil", "350 kcmil", "400 kcmil", "500 kcmil"), 37),
           (("600 kcmil", "700 kcmil", "750 kcmil", "800 kcmil", "900 kcmil", "1000 kcmil"), 61),
           (("1250 kcmil", "1500 kcmil"), 91),
           (("1750 kcmil", "2000 kcmil"), 127))
LAYERS = {7: 1, 19: 2, 37: 3, 61: 4, 91: 5, 127: 6}
GMR_FACTOR = {7: 0.726, 19: 0.758, 37: 0.768, 61: 0.772, 91: 0.774, 127: 0.776}
LAY_INCREMENT = 1.02  # mass of a Class B strand over that of straight wires of the same area (ASTM B8)


def strand_count(size):
    for sizes, n in STRANDS:
        if size in sizes:
            return n
    raise KeyError(size)


def size_name(size):
    number, unit = size.split()
    if unit == "kcmil":
        return number + "KCM"
    return number if "/" in number else "#" + number


def kelvin(x):
    """ber, bei, ber', bei' of a real argument by their power series (x well below 20 here)."""
    ber = bei = dber = dbei = 0.0
    q = x * x / 4
    term = 1.0  # (x²/4)^k / (k!)²
    for k in range(0, 60):
        if k > 0:
            term *= q / (k * k)
        c = [1, 0, -1, 0][k % 4]
        s = [0, 1, 0, -1][k % 4]
        ber += c * term
        bei += s * term
        if k > 0:
            d = term * 2 * k / x  # derivative of (x/2)^(2k)/(k!)²
            dber += c * d
            dbei += s * d
    return ber, bei, dber, dbei


def solid_resistance_ratio(f, r, sigma, mur=1.0):
    x = math.sqrt(2 * math.pi * f * MU0 * mur * sigma) * r
    ber, bei, dber, dbei = kelvin(x)
    return (x / 2) * (ber * dbei - bei * dber) / (dber * dber + dbei * dbei)


def build_conductor_type(title, metal, description):
    table8 = {r["size"]: r for r in read_csv("nec_ch9_table8_dc_resistance_75c.csv") if r["stranding"] == "stranded"}
    ampacity = {r["size"]: r for r in read_csv("nec_table_310_16_ampacity_75c.csv")}
    if metal == "copper":
        r_col, amp_col, material, density, to25 = "r_dc_cu_uncoated_ohm_per_kft", "copper_75c_a", "COPPER_CON", 8890, \
            (234.5 + 25) / (234.5 + 75)
    else:
        r_col, amp_col, material, density, to25 = "r_dc_al_ohm_per_kft", "aluminum_75c_a", "ALUMINUM_CON", 2705, \
            (228.1 + 25) / (228.1 + 75)
    blocks = []
    for size, row in table8.items():
        n = strand_count(size)
        area = float(row["area_cmil"]) * CMIL
        d_strand = math.sqrt(area / n / (math.pi / 4))
        diameter = (2 * LAYERS[n] + 1) * d_strand
        r = diameter / 2
        rdc = float(row[r_col]) / 304.8 * to25
        gmr = GMR_FACTOR[n] * r
        # The catalogue conductance spread over the overall circle, as the library's expanded model takes it.
        sigma_fill = 1 / (rdc * math.pi * r * r)
        rac = rdc * solid_resistance_ratio(60, r, sigma_fill)
        amps = ampacity[size][amp_col]
        blocks.append((size_name(size), [
            "CONDUCTOR_SIZE_STRN %s" % size_name(size), "{",
            "\tGAUGE 1",
            "\tMATERIALS %s -" % material,
            "\tDIAMETER %.9e" % diameter,
            "\tAREA %.9e %.9e" % (area, 0),
            "\tAMPACITY %.9e" % (float(amps) if amps else 0),
            "\tRESISTANCE %.9e %.9e" % (rdc, rac),
            "\tREACTANCE %.9e %.9e %.9e" % (XL_FACTOR * math.log(FOOT / gmr), XC_FACTOR * math.log(FOOT / r), gmr),
            "\tNUM_STRANDS %d %d" % (n, 0),
            "\tSTRAND_DIA %.9e %.9e" % (d_strand, 0),
            "\tWEIGHT %.9e" % (area * density * LAY_INCREMENT),
            "\tSTRENGTH %.9e %.9e" % (0, 0),
            "}", ""]))
    blocks.sort(key=lambda b: b[0].encode())
    lines = ["//  Conductor Type: %s" % title,
             "//  Built by tools/make_datalib.py from NEC Chapter 9 Table 8 (areas, DC resistance at 75 C),",
             "//  Class B stranding and NEC Table 310.16 (75 C ampacities); see SOURCES.md.",
             "//  RESISTANCE: DC and 60 Hz resistances at 25C (Ohms/meter)",
             "//  REACTANCE:  60Hz XL at 1ft (Ohms/meter), 60 Hz XC at 1ft (Ohm.Meters), GMR (meters)",
             "",
             "TYPE_DESCRIPTION " + description, ""]
    for _, b in blocks:
        lines += b
    return "\n".join(lines)


SUBSTITUTION = """// Conductor type and size substitutions, read at start-up.
//   TYPE old new     a type name that older studies used, and the name that replaces it
//   SIZE old new     a size substitution of the type substitution above it
// The shipped library renames nothing.
"""


def build_all():
    files = {"Materials.MLB": build_materials(), "Conductor_Substitution.txt": SUBSTITUTION}
    files.update(build_conduits())
    files["COPPER.conductor"] = build_conductor_type(
        "COPPER", "copper", "Class B concentric-lay stranded annealed copper, AWG and kcmil")
    files["ALUMINUM.conductor"] = build_conductor_type(
        "ALUMINUM", "aluminum", "Class B concentric-lay stranded aluminium 1350, AWG and kcmil")
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, text in build_all().items():
        path = os.path.join(OUT, name)
        if check:
            with open(path) as f:
                if f.read() != text:
                    stale.append(name)
        else:
            with open(path, "w", newline="\n") as f:
                f.write(text)
    if stale:
        print("out of date: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
