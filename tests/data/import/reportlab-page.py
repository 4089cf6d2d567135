"""A ReportLab page: standard-font text, text in an embedded TrueType subset, a spot colour,
half-transparent shapes and a dashed line. Usage: python3 reportlab-page.py out.pdf"""
import sys

from reportlab.lib.colors import CMYKColorSep, Color
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

pdfmetrics.registerFont(TTFont("DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
page = canvas.Canvas(sys.argv[1], pagesize=(300, 200), invariant=1)
page.setFillColor(CMYKColorSep(0, 0.45, 1, 0, spotName="Orange", density=1))
page.rect(10, 120, 130, 60, stroke=0, fill=1)
page.setFillColor(Color(0, 0, 1, alpha=0.5))
page.rect(90, 90, 120, 70, stroke=0, fill=1)
page.setStrokeColor(Color(1, 0, 0, alpha=0.8))
page.setLineWidth(3)
page.setDash(6, 3)
page.line(10, 80, 290, 80)
page.setFillColor(Color(0, 0, 0))
page.setFont("Helvetica-Bold", 16)
page.drawString(10, 50, "Standard Helvetica")
page.setFont("DejaVuSans", 14)
page.drawString(10, 25, "Embedded DejaVu: \u00e9t\u00e9 \u2192 \u03c0r\u00b2")
page.showPage()
page.save()
