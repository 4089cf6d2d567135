"""A chart whose text matplotlib embeds as composite TrueType fonts (Type 0, CIDFontType2,
Identity-H, as its "pdf.fonttype" 42 writes them): its own copy of STIX, which fontconfig does
not list, upright and bold. Usage: python3 matplotlib-truetype42.py out.pdf"""
import sys
import matplotlib
matplotlib.use("pdf")
matplotlib.rcParams["pdf.fonttype"] = 42
matplotlib.rcParams["font.family"] = "STIXGeneral"
import matplotlib.pyplot as plt
figure, axes = plt.subplots(figsize=(4, 3))
axes.plot([1, 2, 3, 4], [3, 1, 4, 2], label="Measured voltage")
axes.plot([1, 2, 3, 4], [2, 2.5, 3, 3.5], "--", label="Expected trend")
axes.set_title("Quarterly throughput of the reactor", fontweight="bold")
axes.set_xlabel("Elapsed minutes")
axes.set_ylabel("Pressure gauge")
axes.legend()
figure.tight_layout()
figure.savefig(sys.argv[1], metadata={"Creator": None, "Producer": None, "CreationDate": None})
