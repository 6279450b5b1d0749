// Types of the 5 × 7 pixel font, for the TypeScript fixtures that paint text into pictures.
export declare const glyphWidth: number;
export declare const glyphHeight: number;
export declare function glyphCell(char: string, column: number, row: number): boolean;
