#!/usr/bin/python3
"""Writes the seeds of zvk_imaging_facade_settings_fuzz: workspace texts as the facade and
the document engine store them, and damaged or hostile forms of them."""

from pathlib import Path

HERE = Path(__file__).resolve().parent


def grey_palette(title):
    colours = "".join(f'<color r="{i}" g="{i}" b="{i}"/>' for i in range(256))
    tags = f'<tags><tag name="title" value="{title}"/></tags>'
    return f'<qzrPalette version="1.0"><palette>{colours}</palette>{tags}</qzrPalette>'


FULL = (
    '<?xml version="1.0" encoding="utf-8"?>\r\n'
    "<workspaceFileSettings>\r\n"
    '\t<source unit="Object Signal" temperatureType="Celsius"/>\r\n'
    '\t<objectParameters override="true" emissivity="0.95" distance="3.5" reflectedTemp="293.15" '
    'atmosphereTemp="293.15" extOpticsTemp="293.15" extOpticsTransmission="1" '
    'estAtmosphericTransmission="0" relativeHumidity="0.3"/>\r\n'
    '\t<scaleOptions mode="Linear" plateauP="150" ldxSharpness="4" linearIgnore="20" useLog="false" '
    'lockScale="false"/>\r\n'
    '\t<levelAndSpan mode="FromImage" scaledMin="0.1" scaledMax="0.9"><levelAndSpanValues>'
    '<levelAndSpanValue unit="Counts" min="10" max="200"/></levelAndSpanValues></levelAndSpan>\r\n'
    '\t<roiList version="1.6" imageWidth="16" imageHeight="8" activeRoiIndex="1"><imageRoi color="#FFFFFF" '
    'paletteIndex="-1"/><rois>'
    '<roi name="Spot" type="Rect" imageWidth="16" imageHeight="8"><objectParameters emissivity="0.5" '
    'useEmissivity="true" distance="2" useDistance="true"/><points><point x="1" y="1"/><point x="5" y="1"/>'
    '<point x="5" y="4"/><point x="1" y="4"/></points></roi>'
    '<roi name="Path" type="MultiLine" imageWidth="16" imageHeight="8"><points><point x="12" y="6"/>'
    '<point x="2" y="6"/><point x="2" y="0"/></points></roi>'
    "</rois></roiList>\r\n"
    f'\t<palette name="Rainbow">{grey_palette("")}</palette>\r\n'
    "</workspaceFileSettings>\r\n"
)

SEEDS = {
    "full_settings.xml": FULL,
    "engine_elements.xml": (
        '<workspaceFileSettings version="3"><imageView zoom="2"><overlay show="true">note</overlay></imageView>'
        '<playBounds start="3" end="9"/><filterChain><filter name="Median"><settings size="3"/></filter>'
        '</filterChain><source unit="Counts" temperatureType="Celsius" extra="kept"/>'
        '<objectParameters override="false" emissivity="0.5"/></workspaceFileSettings>'
    ),
    "isotherms.xml": (
        '<workspaceFileSettings><source unit="Counts"/><roiList version="1.6" imageWidth="16" imageHeight="8">'
        "<rois>"
        '<roi name="Tracked" type="Isotherm"><isothermSettings trackMode="ByValue" useMin="true" useMax="true" '
        'minValueScaled="0.2" maxValueScaled="0.8"><isothermValues><isothermValue unit="Radiance" min="1" max="2"/>'
        '<isothermValue unit="TemperatureK" min="300" max="310"/></isothermValues></isothermSettings></roi>'
        '<roi name="Flat" type="Isotherm"><isothermSettings trackMode="ByColor" useMin="false" '
        'minValueScaled="0.5" maxValueScaled="0.5" invert="true"/></roi>'
        "</rois></roiList></workspaceFileSettings>"
    ),
    "palette_element.xml": f'<workspaceFileSettings><palette>{grey_palette("Mine")}</palette></workspaceFileSettings>',
    "hostile_values.xml": (
        '<workspaceFileSettings><source unit="Kelvinx" temperatureType="hot"/>'
        '<objectParameters override="yes" emissivity="nan" distance="1e999" relativeHumidity="-inf"/>'
        '<scaleOptions mode="???" plateauP="-5" linearIgnore="-1" lockScale="true"><customScale>1 2 x'
        "</customScale></scaleOptions>"
        '<roiList version="1.6" activeRoiIndex="4000000000"><rois><roi type="Line" imageWidth="1" '
        'imageHeight="70000"><points><point x="nan" y="1e300"/><point x="-1e300" y="0"/></points></roi>'
        "</rois></roiList>"
        '<palette name="NoSuchPalette"><qzrPalette version="7"/></palette></workspaceFileSettings>'
    ),
    "truncated.xml": FULL[: len(FULL) // 2],
    "wrong_root.xml": '<settings><source unit="Object Signal"/><roiList version="1.6"/></settings>',
    "deep_nesting.xml": "<workspaceFileSettings>" + "<a>" * 1500 + "</a>" * 1500 + "</workspaceFileSettings>",
}

for name, text in SEEDS.items():
    (HERE / name).write_bytes(text.encode("utf-8"))
