#!/bin/sh
# Makes the import corpus's fixtures from the sources beside this script (run it here):
# tex-maths.pdf by pdfTeX, tex-maths-dvips.pdf by latex, dvips and ps2pdf, libreoffice-draw.pdf by
# LibreOffice's Draw from libreoffice-draw.fodg, reportlab.pdf by reportlab-page.py,
# reportlab-truetype.pdf by reportlab-truetype.py, matplotlib-truetype42.pdf by
# matplotlib-truetype42.py, cairo-composite-cff.pdf by cairo-composite-cff.py.
# Needs texlive-latex-base, ghostscript, libreoffice-draw, python3-reportlab and
# python3-matplotlib (for its copy of the STIX fonts), python3-fonttools and librsvg2-bin.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tex-maths.tex "$work"
(cd "$work" && pdflatex -interaction=batchmode tex-maths.tex >/dev/null &&
    latex -interaction=batchmode tex-maths.tex >/dev/null &&
    dvips -q -o tex-maths.ps tex-maths.dvi && ps2pdf tex-maths.ps tex-maths-dvips.pdf)
cp "$work/tex-maths.pdf" "$work/tex-maths-dvips.pdf" .
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work" libreoffice-draw.fodg >/dev/null
cp "$work/libreoffice-draw.pdf" .
/usr/bin/python3 reportlab-page.py reportlab.pdf
/usr/bin/python3 reportlab-truetype.py reportlab-truetype.pdf
/usr/bin/python3 matplotlib-truetype42.py matplotlib-truetype42.pdf
/usr/bin/python3 cairo-composite-cff.py cairo-composite-cff.pdf
