"""A page that librsvg draws through cairo in an OpenType font with CFF outlines that no
installed font sets alike (URW's C059 under another name, found through a fontconfig set-up of
its own): Latin words in a simple compact font (Type1C), Greek ones in a composite one (Type 0,
CIDFontType0 with a CID-keyed CFF program, two-byte identity codes).
Usage: python3 cairo-composite-cff.py out.pdf (needs python3-fonttools and librsvg2-bin)."""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

NAME = "PlotwrightSample"
with tempfile.TemporaryDirectory() as folder:
    font = TTFont("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf")
    for record in font["name"].names:
        if record.nameID in (1, 4, 6, 16):
            record.string = NAME
    font["CFF "].cff.fontNames = [NAME]
    font.save(os.path.join(folder, NAME + ".otf"))
    with open(os.path.join(folder, "fonts.conf"), "w") as setup:
        setup.write("<?xml version='1.0'?><fontconfig><dir>%s</dir><cachedir>%s/cache</cachedir>"
                    "</fontconfig>" % (folder, folder))
    svg = ("<svg xmlns='http://www.w3.org/2000/svg' width='320' height='90'>"
           "<text x='10' y='35' font-family='%s' font-size='20'>Angles \u03b1 \u03b2 \u03b3 of the "
           "wedge</text><text x='10' y='70' font-family='%s' font-size='20'>\u03a9\u03bc\u03ad\u03b3\u03b1 "
           "\u03b4\u03ad\u03bb\u03c4\u03b1 \u03bb\u03ac\u03bc\u03b4\u03b1</text></svg>" % (NAME, NAME))
    environment = dict(os.environ, FONTCONFIG_FILE=os.path.join(folder, "fonts.conf"),
                       SOURCE_DATE_EPOCH="0")
    pdf = subprocess.run(["rsvg-convert", "-f", "pdf"], input=svg.encode(), env=environment,
                         check=True, capture_output=True).stdout
with open(sys.argv[1], "wb") as out:
    out.write(pdf)
