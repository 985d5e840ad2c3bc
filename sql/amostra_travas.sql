/*
 * Daily-journal locks of the sample municipality, set after everything else is loaded (a locked
 * period refuses new journal rows): the city hall closed its journal up to February and the
 * Chamber up to the end of March, so renumbering March must lift the Chamber's lock and put it
 * back.
 */

UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2024' WHERE EMPRESA = 1;
UPDATE TABEMPRESA SET TRAVADIARIO = '31.03.2024' WHERE EMPRESA = 2;

COMMIT;
