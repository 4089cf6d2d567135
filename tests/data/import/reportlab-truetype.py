"""A ReportLab page in a TrueType font that no installed font sets alike (matplotlib's copy of
STIX, which fontconfig does not list), embedded as subsets: upright, italic and bold text with
accents, a ligature and a dash. Usage: python3 reportlab-truetype.py out.pdf"""
import sys

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

fonts = "/usr/share/matplotlib/mpl-data/fonts/ttf/"
for name, file in (("Stix", "STIXGeneral.ttf"), ("StixItalic", "STIXGeneralItalic.ttf"),
                   ("StixBold", "STIXGeneralBol.ttf")):
    pdfmetrics.registerFont(TTFont(name, fonts + file))
page = canvas.Canvas(sys.argv[1], pagesize=(300, 120), invariant=1)
page.setFont("Stix", 16)
page.drawString(10, 90, "Pressure against temperature")
page.setFont("StixItalic", 14)
page.drawString(10, 60, "Measured values \u2013 fitted curve, caf\u00e9 \ufb01eld")
page.setFont("StixBold", 14)
page.drawString(10, 30, "Kelvin scale, r\u00e9sum\u00e9")
page.showPage()
page.save()
