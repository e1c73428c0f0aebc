// Prints the expected values of tests/unit/tst_tonalscheme.cpp, computed with Google's
// material-color-utilities, as C++ initialisers to paste into the test.
//
// Run it with Node 20.6 or later:
//   mkdir /tmp/tonal && cp tonal-reference.mjs /tmp/tonal && cd /tmp/tonal
//   npm install @material/material-color-utilities@0.4.0
//   node tonal-reference.mjs
//
// Version 0.4.0 ships relative imports without their ".js" extension, which Node's module
// loader rejects; the small resolve hook below retries such imports with the extension.

import { register } from 'node:module';

register('data:text/javascript,' + encodeURIComponent(`
export async function resolve(specifier, context, next) {
    try {
        return await next(specifier, context);
    } catch (error) {
        if (error.code === 'ERR_MODULE_NOT_FOUND' && specifier.startsWith('.'))
            return next(specifier + '.js', context);
        throw error;
    }
}`));

const { Hct, MaterialDynamicColors, SchemeTonalSpot, TonalPalette } =
    await import('@material/material-color-utilities');

const hex = (argb) => '0x' + (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');
// The shortest text that reads back as the same double.
const number = (x) => (Number.isInteger(x) ? x.toFixed(1) : String(x));

// Every role of jel::GeneratedScheme, by its name there and the library's name.
const allRoles = [
    'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'primaryFixed',
    'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
    'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer', 'secondaryFixed',
    'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
    'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer', 'tertiaryFixed',
    'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
    'error', 'onError', 'errorContainer', 'onErrorContainer',
    'surface', 'onSurface', 'surfaceDim', 'surfaceBright', 'surfaceContainerLowest',
    'surfaceContainerLow', 'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
    'onSurfaceVariant', 'outline', 'outlineVariant', 'shadow', 'scrim', 'inverseSurface',
    'onInverseSurface', 'inversePrimary', 'surfaceTint',
];
const libraryName = { onInverseSurface: 'inverseOnSurface' };
const someRoles = ['primary', 'onPrimary', 'primaryContainer', 'surface',
                   'surfaceContainerHighest', 'outlineVariant', 'error'];

const colors = new MaterialDynamicColors();
const schemeCase = (seed, dark, roles) => {
    const scheme = new SchemeTonalSpot(Hct.fromInt(seed), dark, 0.0);
    const entries = roles.map((role) => {
        const argb = colors[libraryName[role] ?? role]().getArgb(scheme);
        return `{"${role}", ${hex(argb)}}`;
    });
    return `    {${hex(seed)}, ${dark}, {${entries.join(', ')}}},`;
};

console.log('const SchemeCase schemeCases[] = {');
for (const dark of [false, true])
    console.log(schemeCase(0xFF217354, dark, allRoles));
for (const seed of [0xFF4285F4, 0xFFFF0000, 0xFF808080, 0xFF000001, 0xFFFFFF00])
    for (const dark of [false, true])
        console.log(schemeCase(seed, dark, someRoles));
console.log('};\n');

// Colours whose hue, chroma and tone solve back to themselves.
console.log('const HctCase hctCases[] = {');
for (const argb of [0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF010101, 0xFFFF0000, 0xFF00FF00,
                    0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF217354, 0xFF4285F4,
                    0xFF123456, 0xFFABCDEF, 0xFF7F3F1F, 0xFFE8D5B7, 0xFF3A0CA3, 0xFF06D6A0]) {
    const hct = Hct.fromInt(argb);
    const solved = Hct.from(hct.hue, hct.chroma, hct.tone).toInt();
    if (solved !== argb)
        console.log(`    // ${hex(argb)} solves to ${hex(solved)}, left out`);
    else
        console.log(`    {${hex(argb)}, ${number(hct.hue)}, ${number(hct.chroma)}, ` +
                    `${number(hct.tone)}},`);
}
console.log('};\n');

// Tones of palettes: within gamut, beyond it (chroma 200 forces the search over the RGB
// cube's edges), tones that are not whole, and the averaged tone 99 of a yellow palette.
console.log('const ToneCase toneCases[] = {');
for (const [hue, chroma, tone] of [
         [25, 84, 0], [25, 84, 50], [25, 84, 100], [25, 84, 40], [25, 84, 90],
         [154.1, 36, 40], [154.1, 36, 98.5], [282.5, 16, 12.25], [214.3, 24, 80],
         [0, 200, 50], [120, 200, 70], [265, 200, 30], [300, 200, 99.5],
         [110, 40, 99], [110, 40, 98], [60, 6, 6], [60, 0, 55]]) {
    const argb = TonalPalette.fromHueAndChroma(hue, chroma).tone(tone);
    console.log(`    {${number(hue)}, ${number(chroma)}, ${number(tone)}, ${hex(argb)}},`);
}
console.log('};');
