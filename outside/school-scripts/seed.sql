-- A small school (school number 12) for the tests and the demo.
INSERT INTO years VALUES (12, 2009, '平成21年度'), (12, 2010, '平成22年度');
INSERT INTO grades VALUES (12, 2009, 1, '1年'), (12, 2009, 2, '2年'), (12, 2010, 1, '1年');
INSERT INTO classes VALUES
  (12, 2009, 1, 3, '1年1組'), (12, 2009, 1, 4, '1年2組'), (12, 2009, 2, 5, '2年1組');
INSERT INTO pupils VALUES
  (12, 2009, 4, 's0401', '青木 一郎'), (12, 2009, 4, 's0402', '石井 花子'),
  (12, 2009, 3, 's0301', '上田 次郎');
