-- A small school (school number 12) for the tests.
INSERT INTO years VALUES (12, 2009, '平成21年度'), (12, 2010, '平成22年度');
INSERT INTO grades VALUES (12, 2009, 1, '1年'), (12, 2009, 2, '2年'), (12, 2010, 1, '1年');
INSERT INTO classes VALUES
  (12, 2009, 1, 3, '1年1組'), (12, 2009, 1, 4, '1年2組'), (12, 2009, 2, 5, '2年1組');
INSERT INTO pupils VALUES
  (12, 2009, 4, 's0401', '青木 一郎'), (12, 2009, 4, 's0402', '石井 花子'),
  (12, 2009, 3, 's0301', '上田 次郎');

-- The demo school (school number 1): the demo teacher's class 3年2組 with the
-- demo pupil and one more, whose folders and binder boxes the demo puts on
-- the server.
INSERT INTO years VALUES (1, 2026, '令和8年度');
INSERT INTO grades VALUES (1, 2026, 3, '3年');
INSERT INTO classes VALUES (1, 2026, 3, 2, '3年2組');
INSERT INTO pupils VALUES
  (1, 2026, 2, 'pupil', '佐藤 さくら'), (1, 2026, 2, 's0202', '鈴木 はると');
